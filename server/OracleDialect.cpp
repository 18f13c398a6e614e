#include "server/OracleDialect.h"

#include "platform/db/Error.h"
#include "server/Schema.h"
#include "server/ServerRoutines.h"
#include "server/SqlTokens.h"

#include <QHash>
#include <QRegularExpression>

namespace server {

namespace {

struct Range {
    int begin = 0;
    int end = 0; // one past the last token
    bool empty() const { return begin >= end; }
};

// The result names of a SELECT that hold dates.
using DateNames = QSet<QString>;

class Translator {
public:
    explicit Translator(const QString &sql) : tokens(tokenize(sql)) {}

    Translation run();

private:
    SqlTokens tokens;
    Translation translation;

    [[noreturn]] void invalid(const QString &message = QStringLiteral("ORA-00900: invalid SQL statement")) const
    {
        throw db::Error(message);
    }

    int count() const { return int(tokens.size()); }
    int nextSolid(int index, int end) const
    {
        while (index < end && tokens[index].isBlank())
            ++index;
        return index;
    }
    int previousSolid(int index, int begin) const
    {
        --index;
        while (index >= begin && tokens[index].isBlank())
            --index;
        return index;
    }
    Range trimmed(Range range) const
    {
        range.begin = nextSolid(range.begin, range.end);
        while (range.end > range.begin && tokens[range.end - 1].isBlank())
            --range.end;
        return range;
    }
    // Index of the bracket closing the one at open, or end when unbalanced.
    int closing(int open, int end) const
    {
        int depth = 0;
        for (int index = open; index < end; ++index) {
            if (tokens[index].isSymbol("("))
                ++depth;
            else if (tokens[index].isSymbol(")") && --depth == 0)
                return index;
        }
        invalid(QStringLiteral("ORA-00907: missing right parenthesis"));
    }
    // Splits a range at the commas outside brackets.
    QList<Range> splitCommas(Range range) const
    {
        QList<Range> parts;
        int depth = 0, start = range.begin;
        for (int index = range.begin; index < range.end; ++index) {
            if (tokens[index].isSymbol("("))
                ++depth;
            else if (tokens[index].isSymbol(")"))
                --depth;
            else if (depth == 0 && tokens[index].isSymbol(",")) {
                parts.append({start, index});
                start = index + 1;
            }
        }
        parts.append({start, range.end});
        return parts;
    }
    // The first token in range, outside brackets, that is one of the words; end when none.
    int findWord(Range range, std::initializer_list<const char *> words) const
    {
        int depth = 0;
        for (int index = range.begin; index < range.end; ++index) {
            const SqlToken &token = tokens[index];
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            else if (depth == 0 && token.kind == SqlToken::Word)
                for (const char *word : words)
                    if (token.isWord(word))
                        return index;
        }
        return range.end;
    }
    // The end of a dotted name starting at index (one past its last part).
    int dottedEnd(int index, int end) const
    {
        int last = index + 1;
        while (last + 1 < end && tokens[last].isSymbol(".")
               && (tokens[last + 1].kind == SqlToken::Word || tokens[last + 1].kind == SqlToken::QuotedIdentifier))
            last += 2;
        return last;
    }
    // The name the server gives an unnamed expression: its text in upper case without blanks.
    QString expressionName(Range range) const
    {
        QString name = text(range).toUpper();
        name.remove(QRegularExpression(QStringLiteral("\\s+")));
        return name.left(30);
    }
    QString text(Range range) const
    {
        QString result;
        for (int index = range.begin; index < range.end; ++index)
            result += tokens[index].text;
        return result;
    }

    QString render(Range range);
    QString emitCall(const QString &name, int open, int close, int &consumed);
    QString emitConnectBy(int dual, Range range, int &resume);
    QString renderOptionalFilter(Range column, Range range, int &resume);
    bool sameText(Range a, Range b) const;
    QString emitStatement(Range range, bool topLevel);
    QString emitSelectList(Range list);
    void translateBlock(Range body);

    DateNames analyseSelect(Range range) const;
    bool isDate(Range expression, const QHash<QString, DateNames> &scope, const QList<DateNames> &anonymous) const;
};

const char *const clauseEnds[] = {"WHERE", "GROUP", "ORDER", "CONNECT", "UNION", "HAVING", "MINUS", "INTERSECT", "START"};

QString Translator::emitCall(const QString &name, int open, int close, int &consumed)
{
    const QList<Range> arguments = close > open + 1 ? splitCommas({open + 1, close}) : QList<Range>{};
    consumed = close + 1;
    QStringList emitted;
    for (const Range &argument : arguments)
        emitted.append(render(argument));
    auto call = [&](const QString &function) { return function + u'(' + emitted.join(u',') + u')'; };
    if (name == u"DECODE") {
        if (emitted.size() < 3)
            invalid(QStringLiteral("ORA-00938: not enough arguments for function"));
        QString result = QStringLiteral("(CASE");
        int index = 1;
        for (; index + 1 < emitted.size(); index += 2)
            result += QStringLiteral(" WHEN norva_eq(%1,%2) THEN %3").arg(emitted[0], emitted[index], emitted[index + 1]);
        if (index < emitted.size())
            result += QStringLiteral(" ELSE ") + emitted[index];
        return result + QStringLiteral(" END)");
    }
    if (name == u"NVL") {
        if (emitted.size() != 2)
            invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
        return call(QStringLiteral("coalesce"));
    }
    if (name == u"NVL2") {
        if (emitted.size() != 3)
            invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
        return QStringLiteral("(CASE WHEN (%1) IS NOT NULL THEN %2 ELSE %3 END)").arg(emitted[0], emitted[1], emitted[2]);
    }
    if (name == u"TO_CHAR" && emitted.size() == 1 && isDate(arguments[0], {}, {}))
        return call(QStringLiteral("norva_to_char_date"));
    static const QHash<QString, QString> renamed = {
        {"TO_DATE", "norva_to_date"}, {"TO_CHAR", "norva_to_char"}, {"TO_NUMBER", "norva_to_number"},
        {"LAST_DAY", "norva_last_day"}, {"ADD_MONTHS", "norva_add_months"},
        {"MONTHS_BETWEEN", "norva_months_between"}, {"TRUNC", "norva_trunc"}, {"ROUND", "norva_round"},
        {"SUBSTR", "norva_substr"}, {"UPPER", "norva_upper"}, {"LOWER", "norva_lower"},
        {"GREATEST", "max"}, {"LEAST", "min"}, {"POWER", "pow"}, {"CEIL", "ceil"}, {"FLOOR", "floor"},
        {"INITCAP", "norva_initcap"}, {"CHR", "char"}, {"LPAD", "norva_lpad"}, {"RPAD", "norva_rpad"},
    };
    const auto found = renamed.find(name);
    if (found != renamed.end())
        return call(found.value());
    return QString(); // not a dialect function: the caller copies it
}

QString Translator::emitConnectBy(int dual, Range range, int &resume)
{
    // FROM DUAL CONNECT BY LEVEL <= n  →  a recursive row source with the column LEVEL.
    int index = nextSolid(dual + 1, range.end);
    if (index >= range.end || !tokens[index].isWord("CONNECT"))
        return QString();
    index = nextSolid(index + 1, range.end);
    if (index >= range.end || !tokens[index].isWord("BY"))
        invalid();
    index = nextSolid(index + 1, range.end);
    if (index >= range.end || !tokens[index].isWord("LEVEL"))
        invalid(QStringLiteral("ORA-01436: CONNECT BY loop in user data"));
    index = nextSolid(index + 1, range.end);
    if (index >= range.end || !(tokens[index].isSymbol("<=") || tokens[index].isSymbol("<")))
        invalid(QStringLiteral("ORA-01436: CONNECT BY loop in user data"));
    const bool inclusive = tokens[index].isSymbol("<=");
    const int start = index + 1;
    int depth = 0, end = start;
    for (; end < range.end; ++end) {
        const SqlToken &token = tokens[end];
        if (token.isSymbol("("))
            ++depth;
        else if (token.isSymbol(")")) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && (token.isSymbol(";") || token.isWord("ORDER") || token.isWord("GROUP")
                                  || token.isWord("UNION") || token.isWord("MINUS") || token.isWord("INTERSECT")))
            break;
    }
    resume = end;
    const QString limit = render({start, end});
    return QStringLiteral("(WITH RECURSIVE norva_levels(LEVEL) AS (SELECT 1 UNION ALL SELECT LEVEL + 1 FROM "
                          "norva_levels WHERE LEVEL < (%1)%2) SELECT LEVEL FROM norva_levels) ")
        .arg(limit, inclusive ? QString() : QStringLiteral(" - 1"));
}

bool Translator::sameText(Range a, Range b) const
{
    QString left, right;
    for (int index = a.begin; index < a.end; ++index)
        if (!tokens[index].isBlank())
            left += tokens[index].text.toUpper();
    for (int index = b.begin; index < b.end; ++index)
        if (!tokens[index].isBlank())
            right += tokens[index].text.toUpper();
    return left == right;
}

// "C = DECODE(:P, 0, C, :P)" (C when P is 0, else P) as a range on C whose bounds do not depend on
// the row, so that an index on C serves it: every non-null C when P matches, C = P otherwise.
QString Translator::renderOptionalFilter(Range column, Range range, int &resume)
{
    const int equals = nextSolid(column.end, range.end);
    if (equals >= range.end || !tokens[equals].isSymbol("="))
        return QString();
    const int function = nextSolid(equals + 1, range.end);
    if (function >= range.end || !tokens[function].isWord("DECODE"))
        return QString();
    const int open = nextSolid(function + 1, range.end);
    if (open >= range.end || !tokens[open].isSymbol("("))
        return QString();
    const int close = closing(open, range.end);
    const QList<Range> arguments = splitCommas({open + 1, close});
    if (arguments.size() != 4 || !sameText(arguments[2], column) || !sameText(arguments[3], arguments[0]))
        return QString();
    resume = close + 1;
    const QString value = render(arguments[0]), all = render(arguments[1]);
    return QStringLiteral("%1 BETWEEN (CASE WHEN norva_eq(%2,%3) THEN -9e999 ELSE %2 END) "
                          "AND (CASE WHEN norva_eq(%2,%3) THEN x'' ELSE %2 END)")
        .arg(render(column), value, all);
}

QString Translator::render(Range range)
{
    QString out;
    for (int index = range.begin; index < range.end;) {
        const SqlToken &token = tokens[index];
        if (token.kind == SqlToken::QuotedIdentifier)
            translation.quotedNames.insert(token.identifier());
        if (token.kind != SqlToken::Word) {
            // Oracle divides numbers exactly; SQLite divides two integers as integers.
            out += token.isSymbol("/") ? QStringLiteral(" * 1.0 /") : token.text;
            ++index;
            continue;
        }
        const bool qualified = previousSolid(index, range.begin) >= range.begin
                               && tokens[previousSolid(index, range.begin)].isSymbol(".");
        const int end = qualified ? index + 1 : dottedEnd(index, range.end);
        if (!qualified) {
            int resume = index;
            const QString filter = renderOptionalFilter({index, end}, range, resume);
            if (!filter.isEmpty()) {
                out += filter;
                index = resume;
                continue;
            }
        }
        const QString name = text({index, end}).toUpper();
        const int next = nextSolid(end, range.end);
        const bool bracket = next < range.end && tokens[next].isSymbol("(");
        if (end - index > 1) {
            if (const ServerRoutine *routine = findServerRoutine(name)) {
                if (bracket) {
                    const int close = closing(next, range.end);
                    QStringList arguments;
                    if (close > next + 1)
                        for (const Range &argument : splitCommas({next + 1, close}))
                            arguments.append(render(argument));
                    out += QString::fromLatin1(routine->sqliteName) + u'(' + arguments.join(u',') + u')';
                    index = close + 1;
                } else {
                    out += QString::fromLatin1(routine->sqliteName) + QStringLiteral("()");
                    index = end;
                }
                continue;
            }
            const QString sessionTable = bracket ? QString() : sessionTableName(name);
            out += sessionTable.isEmpty() ? text({index, end}) : sessionTable;
            index = end;
            continue;
        }
        if (!qualified && !bracket && name == u"SYSDATE") {
            out += QStringLiteral("norva_sysdate()");
        } else if (!qualified && !bracket && name == u"USER") {
            out += QStringLiteral("norva_user()");
        } else if (!qualified && name == u"DUAL") {
            int resume = index + 1;
            const QString levels = emitConnectBy(index, range, resume);
            out += levels.isEmpty() ? token.text : levels;
            index = resume;
            continue;
        } else if (!qualified && bracket) {
            int consumed = 0;
            const int close = closing(next, range.end);
            const QString call = emitCall(name, next, close, consumed);
            if (!call.isEmpty()) {
                out += call;
                index = consumed;
                continue;
            }
            out += token.text;
        } else {
            out += token.text;
        }
        ++index;
    }
    return out;
}

QString Translator::emitSelectList(Range list)
{
    // Each result column gets an explicit name, so SQLite reports the name the server would.
    QString out;
    QList<Range> items = splitCommas(list);
    for (int position = 0; position < items.size(); ++position) {
        if (position > 0)
            out += u',';
        Range item = items[position];
        const Range solid = trimmed(item);
        if (solid.empty())
            invalid(QStringLiteral("ORA-00936: missing expression"));
        if (position == 0 && (tokens[solid.begin].isWord("DISTINCT") || tokens[solid.begin].isWord("ALL")
                              || tokens[solid.begin].isWord("UNIQUE"))) {
            out += text({item.begin, solid.begin}) + (tokens[solid.begin].isWord("UNIQUE") ? QStringLiteral("DISTINCT") : tokens[solid.begin].text);
            item.begin = solid.begin + 1;
        }
        const Range expression = trimmed(item);
        const int last = expression.end - 1;
        const SqlToken &lastToken = tokens[last];
        if (lastToken.isSymbol("*")) { // * or Q.*
            out += render(item);
            continue;
        }
        QString alias;
        Range body = expression;
        const int before = previousSolid(last, expression.begin);
        const bool nameLike = lastToken.kind == SqlToken::QuotedIdentifier
                              || (lastToken.kind == SqlToken::Word && !lastToken.isWord("END") && !lastToken.isWord("NULL"));
        if (nameLike && before >= expression.begin) {
            const SqlToken &previous = tokens[before];
            if (previous.isWord("AS")) {
                alias = lastToken.identifier();
                body.end = before;
            } else if (previous.kind == SqlToken::Word || previous.kind == SqlToken::QuotedIdentifier
                       || previous.kind == SqlToken::Number || previous.kind == SqlToken::String
                       || previous.kind == SqlToken::Parameter || previous.isSymbol(")")) {
                alias = lastToken.identifier();
                body.end = before + 1;
            } else if (previous.isSymbol(".")) {
                alias = lastToken.identifier(); // Q.COLUMN is named COLUMN
            }
        } else if (nameLike) {
            alias = lastToken.identifier(); // a bare column
        }
        if (alias.isEmpty())
            alias = expressionName(expression);
        if (lastToken.kind == SqlToken::QuotedIdentifier)
            translation.quotedNames.insert(alias);
        out += render({item.begin, body.end}) + QStringLiteral(" AS \"") + QString(alias).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return out;
}

QString Translator::emitStatement(Range range, bool topLevel)
{
    const int first = nextSolid(range.begin, range.end);
    if (first >= range.end)
        invalid();
    const SqlToken &head = tokens[first];
    if (head.isWord("DELETE")) {
        const int next = nextSolid(first + 1, range.end);
        if (next < range.end && !tokens[next].isWord("FROM"))
            return render({range.begin, first + 1}) + QStringLiteral(" FROM ") + render({first + 1, range.end});
        return render(range);
    }
    if (head.isWord("SELECT") && topLevel) {
        const int from = findWord({first + 1, range.end}, {"FROM"});
        const Range list{first + 1, from};
        return render({range.begin, first + 1}) + emitSelectList(list) + u' ' + render({from, range.end});
    }
    if (head.isWord("SELECT") || head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("WITH")
        || head.isWord("CREATE") || head.isWord("DROP") || head.isWord("ALTER") || head.isSymbol("("))
        return render(range);
    if (head.isWord("COMMIT") || head.isWord("ROLLBACK"))
        return QStringLiteral("SELECT 0 WHERE 0");
    invalid();
}

void Translator::translateBlock(Range body)
{
    translation.kind = Translation::Kind::Block;
    int start = body.begin;
    int depth = 0;
    for (int index = body.begin; index <= body.end; ++index) {
        if (index < body.end) {
            if (tokens[index].isSymbol("("))
                ++depth;
            else if (tokens[index].isSymbol(")"))
                --depth;
            if (!(depth == 0 && tokens[index].isSymbol(";")))
                continue;
        }
        const Range step = trimmed({start, index});
        start = index + 1;
        if (step.empty() || (step.end - step.begin == 1 && tokens[step.begin].isWord("NULL")))
            continue;
        const SqlToken &head = tokens[step.begin];
        if (head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("DELETE")) {
            translation.statements.append(emitStatement(step, false));
            continue;
        }
        if (head.kind != SqlToken::Word)
            invalid(QStringLiteral("ORA-06550: line 1, column 1:\nPLS-00103: Encountered the symbol \"%1\"").arg(head.text));
        const int end = dottedEnd(step.begin, step.end);
        const QString name = text({step.begin, end});
        const ServerRoutine *routine = findServerRoutine(name);
        if (!routine)
            invalid(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
        QString call = QString::fromLatin1(routine->sqliteName) + u'(';
        const int open = nextSolid(end, step.end);
        if (open < step.end) {
            if (!tokens[open].isSymbol("(") || closing(open, step.end) != step.end - 1)
                invalid(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00103: Encountered the symbol \"%1\"").arg(tokens[open].text));
            QStringList arguments;
            if (step.end - 1 > open + 1)
                for (const Range &argument : splitCommas({open + 1, step.end - 1}))
                    arguments.append(render(argument));
            call += arguments.join(u',');
        }
        translation.statements.append(QStringLiteral("SELECT ") + call + u')');
    }
}

Translation Translator::run()
{
    Range whole = trimmed({0, count()});
    if (whole.empty())
        invalid();
    const SqlToken &head = tokens[whole.begin];
    if (head.isWord("BEGIN")) {
        int last = whole.end - 1;
        if (tokens[last].isSymbol(";"))
            last = previousSolid(last, whole.begin);
        if (last <= whole.begin || !tokens[last].isWord("END"))
            invalid(QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00103: Encountered the symbol \"end-of-file\"").arg(text(whole).size()));
        translateBlock({whole.begin + 1, last});
        return translation;
    }
    if (head.isWord("SET")) {
        // SET ROLE role IDENTIFIED BY password; the password may start with a digit, so what
        // follows BY is taken whole.
        QList<int> words;
        for (int index = whole.begin; index < whole.end; ++index)
            if (!tokens[index].isBlank() && !tokens[index].isSymbol(";"))
                words.append(index);
        if (words.size() < 6 || !tokens[words[1]].isWord("ROLE") || !tokens[words[3]].isWord("IDENTIFIED")
            || !tokens[words[4]].isWord("BY"))
            invalid(QStringLiteral("ORA-00922: missing or invalid option"));
        translation.kind = Translation::Kind::SetRole;
        translation.role = tokens[words[2]].identifier();
        if (words.size() == 6 && tokens[words[5]].kind == SqlToken::QuotedIdentifier) {
            translation.rolePassword = tokens[words[5]].identifier();
        } else {
            const Range password = trimmed({words[5], whole.end});
            for (int index = password.begin; index < password.end; ++index) {
                if (tokens[index].isBlank())
                    invalid(QStringLiteral("ORA-00922: missing or invalid option"));
                if (!tokens[index].isSymbol(";"))
                    translation.rolePassword += tokens[index].text.toUpper();
            }
        }
        return translation;
    }
    if (tokens[whole.end - 1].isSymbol(";"))
        whole.end = previousSolid(whole.end - 1, whole.begin) + 1;
    translation.statements.append(emitStatement(whole, true));
    if (head.isWord("SELECT") || head.isSymbol("("))
        translation.dateColumns = analyseSelect(whole);
    return translation;
}

DateNames Translator::analyseSelect(Range range) const
{
    DateNames dates;
    const int select = findWord(range, {"SELECT"});
    if (select >= range.end)
        return dates;
    const int from = findWord({select + 1, range.end}, {"FROM"});
    int fromEnd = range.end;
    for (const char *word : clauseEnds)
        fromEnd = std::min(fromEnd, findWord({from + 1, range.end}, {word}));
    QHash<QString, DateNames> scope;
    QList<DateNames> anonymous;
    if (from < range.end) {
        for (const Range &source : splitCommas({from + 1, fromEnd})) {
            const Range item = trimmed(source);
            if (item.empty() || !tokens[item.begin].isSymbol("("))
                continue;
            const int close = closing(item.begin, item.end);
            const DateNames inner = analyseSelect({item.begin + 1, close});
            const int alias = nextSolid(close + 1, item.end);
            if (alias < item.end && (tokens[alias].kind == SqlToken::Word || tokens[alias].kind == SqlToken::QuotedIdentifier))
                scope.insert(tokens[alias].identifier(), inner);
            anonymous.append(inner);
        }
    }
    for (const Range &source : splitCommas({select + 1, from})) {
        const Range item = trimmed(source);
        if (item.empty())
            continue;
        const SqlToken &last = tokens[item.end - 1];
        if (last.isSymbol("*")) {
            const int dot = previousSolid(item.end - 1, item.begin);
            if (dot > item.begin && tokens[dot].isSymbol(".")) {
                dates.unite(scope.value(tokens[previousSolid(dot, item.begin)].identifier()));
            } else {
                for (const DateNames &inner : anonymous)
                    dates.unite(inner);
            }
            continue;
        }
        Range body = item;
        QString name;
        const int before = previousSolid(item.end - 1, item.begin);
        if ((last.kind == SqlToken::Word || last.kind == SqlToken::QuotedIdentifier) && before >= item.begin
            && !last.isWord("END") && (tokens[before].kind != SqlToken::Symbol || tokens[before].isSymbol(")"))) {
            name = last.identifier();
            body.end = tokens[before].isWord("AS") ? before : before + 1;
        } else if (last.kind == SqlToken::Word || last.kind == SqlToken::QuotedIdentifier) {
            name = last.identifier();
        } else {
            name = expressionName(item);
        }
        if (!name.isEmpty() && isDate(body, scope, anonymous))
            dates.insert(name);
    }
    return dates;
}

bool Translator::isDate(Range expression, const QHash<QString, DateNames> &scope, const QList<DateNames> &anonymous) const
{
    const Range range = trimmed(expression);
    if (range.empty())
        return false;
    const SqlToken &head = tokens[range.begin];
    if (head.isSymbol("(") && closing(range.begin, range.end) == range.end - 1)
        return isDate({range.begin + 1, range.end - 1}, scope, anonymous);
    // date ± number is a date, date - date a number
    {
        int depth = 0;
        QList<int> operators;
        for (int index = range.begin; index < range.end; ++index) {
            const SqlToken &token = tokens[index];
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            else if (depth == 0 && (token.isSymbol("+") || token.isSymbol("-")) && index > range.begin)
                operators.append(index);
        }
        if (!operators.isEmpty()) {
            if (!isDate({range.begin, operators[0]}, scope, anonymous))
                return false;
            for (int position = 0; position < operators.size(); ++position) {
                const int end = position + 1 < operators.size() ? operators[position + 1] : range.end;
                if (tokens[operators[position]].isSymbol("-") && isDate({operators[position] + 1, end}, scope, anonymous))
                    return false;
            }
            return true;
        }
    }
    if (head.kind != SqlToken::Word)
        return false;
    const QString name = head.text.toUpper();
    if (name == u"CASE") {
        const int then = findWord({range.begin + 1, range.end}, {"THEN"});
        if (then >= range.end)
            return false;
        const int stop = findWord({then + 1, range.end}, {"WHEN", "ELSE", "END"});
        return isDate({then + 1, stop}, scope, anonymous);
    }
    const int next = nextSolid(range.begin + 1, range.end);
    if (next < range.end && tokens[next].isSymbol("(")) {
        const int close = closing(next, range.end);
        if (close != range.end - 1)
            return false; // a call followed by more (an OVER clause, an operator)
        const QList<Range> arguments = close > next + 1 ? splitCommas({next + 1, close}) : QList<Range>{};
        static const QSet<QString> dateFunctions = {"TO_DATE", "LAST_DAY", "ADD_MONTHS", "SYSDATE"};
        static const QSet<QString> followFirst = {"TRUNC", "ROUND", "NVL", "COALESCE", "GREATEST", "LEAST", "MAX", "MIN"};
        if (dateFunctions.contains(name))
            return true;
        if (followFirst.contains(name) && !arguments.isEmpty())
            return isDate(arguments[0], scope, anonymous);
        if (name == u"DECODE" && arguments.size() >= 3)
            return isDate(arguments[2], scope, anonymous);
        return false;
    }
    // A column: a date when the subquery it comes from says so, or when it names a table's DATE
    // column.
    if (range.end - range.begin == 1) {
        if (name == u"SYSDATE")
            return true;
        for (const DateNames &inner : anonymous)
            if (inner.contains(head.identifier()))
                return true;
        return isDateColumnName(head.identifier());
    }
    if (range.end - range.begin == 3 && tokens[range.begin + 1].isSymbol(".")) {
        const QString column = tokens[range.begin + 2].identifier();
        const auto source = scope.constFind(head.identifier());
        return source != scope.constEnd() ? source->contains(column) : isDateColumnName(column);
    }
    return false;
}

} // namespace

Translation translateOracle(const QString &sql)
{
    return Translator(sql).run();
}

QString resultColumnName(const QString &sqliteName, const Translation &translation)
{
    if (translation.quotedNames.contains(sqliteName))
        return sqliteName;
    return sqliteName.toUpper();
}

} // namespace server
