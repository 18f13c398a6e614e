#include "server/OracleDialect.h"

#include "platform/db/Error.h"
#include "server/DialectFunctions.h"
#include "server/Schema.h"
#include "server/SelectList.h"
#include "server/ServerRoutines.h"

namespace server {

namespace {

using Range = TokenRange;
using Form = DialectFunction::Form;

// The rewriting into SQLite, over the parsing every target of the dialect shares.
class Translator : private TokenReader {
public:
    explicit Translator(const QString &sql) : TokenReader(tokenize(sql)) {}

    Translation run();

private:
    Translation translation;

    [[noreturn]] void invalid(const QString &message = QStringLiteral("ORA-00900: invalid SQL statement")) const
    {
        throw db::Error(message);
    }
    // ORA-06550 for a block, at the position of the token that fails there.
    [[noreturn]] void invalidBlock(TextPosition position, const QString &reason) const
    {
        invalid(QStringLiteral("ORA-06550: line %1, column %2:\n").arg(position.line).arg(position.column) + reason);
    }

    QString render(Range range);
    QString emitCall(const QString &name, int open, int close, int &consumed);
    QString emitConnectBy(int dual, Range range, int &resume);
    QString renderOptionalFilter(Range column, Range range, int &resume);
    QString emitStatement(Range range, bool topLevel);
    QString emitSelect(Range range);
    void translateBlock(Range body);
};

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
        const QString equal = dialectFunctionName("DECODE", Form::Helper);
        QString result = QStringLiteral("(CASE");
        int index = 1;
        for (; index + 1 < emitted.size(); index += 2)
            result += QStringLiteral(" WHEN %1(%2,%3) THEN %4").arg(equal, emitted[0], emitted[index], emitted[index + 1]);
        if (index < emitted.size())
            result += QStringLiteral(" ELSE ") + emitted[index];
        return result + QStringLiteral(" END)");
    }
    if (name == u"NVL" && emitted.size() != 2)
        invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
    if (name == u"NVL2") {
        if (emitted.size() != 3)
            invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
        return QStringLiteral("(CASE WHEN (%1) IS NOT NULL THEN %2 ELSE %3 END)").arg(emitted[0], emitted[1], emitted[2]);
    }
    if (name == u"TO_CHAR" && emitted.size() == 1 && isDateExpression(*this, arguments[0]))
        return call(dialectFunctionName("TO_CHAR", Form::Helper));
    if (const DialectFunction *function = findDialectFunction(name, Form::Call))
        return call(QString::fromLatin1(function->sqliteName));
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
    return QStringLiteral("%1 BETWEEN (CASE WHEN %4(%2,%3) THEN -9e999 ELSE %2 END) "
                          "AND (CASE WHEN %4(%2,%3) THEN x'' ELSE %2 END)")
        .arg(render(column), value, all, dialectFunctionName("DECODE", Form::Helper));
}

QString Translator::render(Range range)
{
    QString out;
    for (int index = range.begin; index < range.end;) {
        const SqlToken &token = tokens[index];
        if (token.kind == SqlToken::QuotedIdentifier)
            translation.quotedNames.insert(token.identifier());
        if (token.kind != SqlToken::Word) {
            if (token.isSymbol("/")) {
                // Oracle divides numbers exactly (SQLite divides two integers as integers) and
                // refuses a zero divisor (SQLite gives null). The divisor is the one operand that
                // follows: division binds tighter than everything but a sign.
                out += QStringLiteral(" * 1.0 /");
                const int divisorEnd = operandEnd(index + 1, range.end);
                if (divisorEnd > index + 1) {
                    out += u' ' + dialectFunctionName("/", Form::Helper) + u'(' + render({index + 1, divisorEnd}) + u')';
                    index = divisorEnd;
                    continue;
                }
                ++index;
                continue;
            }
            out += token.text;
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
        const DialectFunction *word = qualified || bracket ? nullptr : findDialectFunction(name, Form::Word);
        if (word) {
            out += QString::fromLatin1(word->sqliteName) + QStringLiteral("()");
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

// A query whose result columns each get an explicit name, so SQLite reports the names the server
// would; its date columns go to the translation.
QString Translator::emitSelect(Range range)
{
    const SelectList list = readSelectList(*this, range);
    translation.dateColumns = list.dateNames;
    QString out = render({range.begin, list.select + 1});
    if (list.quantifier >= 0)
        out += text({list.select + 1, list.quantifier})
               + (tokens[list.quantifier].isWord("UNIQUE") ? QStringLiteral("DISTINCT") : tokens[list.quantifier].text);
    for (int position = 0; position < list.items.size(); ++position) {
        const SelectItem &item = list.items[position];
        if (position > 0)
            out += u',';
        out += render({item.written.begin, item.expression.end});
        if (item.allColumns)
            continue;
        if (item.quotedName)
            translation.quotedNames.insert(item.name);
        out += QStringLiteral(" AS \"") + QString(item.name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return out + u' ' + render({list.from, range.end});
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
    if (head.isWord("SELECT") && topLevel)
        return emitSelect(range);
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
            invalidBlock(positionOf(step.begin), QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(head.text));
        const int end = dottedEnd(step.begin, step.end);
        const QString name = text({step.begin, end});
        const ServerRoutine *routine = findServerRoutine(name);
        if (!routine)
            invalidBlock(positionOf(step.begin), QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
        QString call = QString::fromLatin1(routine->sqliteName) + u'(';
        const int open = nextSolid(end, step.end);
        if (open < step.end) {
            if (!tokens[open].isSymbol("(") || closing(open, step.end) != step.end - 1)
                invalidBlock(positionOf(open), QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(tokens[open].text));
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
            invalidBlock(lastPositionOf(whole), QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""));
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
    if (head.isSymbol("(")) // a bracketed query: its list is not rewritten, only read for dates
        translation.dateColumns = readSelectList(*this, whole).dateNames;
    return translation;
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
