#include "platform/db/postgres/PostgresParameters.h"

#include "platform/db/ParameterScanner.h"

#include <QHash>
#include <utility>
#include <QMutex>

namespace db {

namespace {

bool isIdentifierCharacter(QChar letter)
{
    return letter.isLetterOrNumber() || letter == u'_' || letter == u'$';
}

// The tag of a dollar quote starting at index ("$$" or "$name$"), or an empty view when none
// starts there. A "$" inside a word (V$SESSION) or before a digit ($1) starts no quote.
QStringView dollarTag(const QString &sql, qsizetype index)
{
    if (sql[index] != u'$' || (index > 0 && isIdentifierCharacter(sql[index - 1])))
        return {};
    qsizetype end = index + 1;
    if (end < sql.size() && sql[end].isDigit())
        return {};
    while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
        ++end;
    if (end >= sql.size() || sql[end] != u'$')
        return {};
    return QStringView(sql).mid(index, end - index + 1);
}

// A copy of sql of the same length where the insides of dollar quotes and escape strings are
// blanks, so that the common scanner, which knows neither, finds no parameter in them. Ordinary
// literals, quoted identifiers and comments are left to the scanner, and skipped here only so
// that a "$" or an "E'" inside them is not taken for a quote. The quoted identifiers met are
// added to quoted, unquoted.
QString maskPostgresQuotes(const QString &sql, QStringList &quoted)
{
    QString masked = sql;
    const qsizetype size = sql.size();
    qsizetype index = 0;
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype each = from; each < to && each < size; ++each)
            masked[each] = u' ';
    };
    while (index < size) {
        const QChar letter = sql[index];
        const QChar following = index + 1 < size ? sql[index + 1] : QChar();
        if ((letter == u'E' || letter == u'e') && following == u'\''
            && (index == 0 || !isIdentifierCharacter(sql[index - 1]))) {
            qsizetype end = index + 2;
            while (end < size) {
                if (sql[end] == u'\\') {
                    end += 2;
                    continue;
                }
                if (sql[end] == u'\'') {
                    if (end + 1 < size && sql[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            blank(index + 2, end);
            index = end + 1;
        } else if (letter == u'\'' || letter == u'"') {
            qsizetype end = index + 1;
            while (end < size) {
                if (sql[end] == letter && end + 1 < size && sql[end + 1] == letter)
                    end += 2;
                else if (sql[end] == letter)
                    break;
                else
                    ++end;
            }
            if (letter == u'"' && end < size) {
                QString name = sql.mid(index + 1, end - index - 1);
                quoted.append(name.replace(QStringLiteral("\"\""), QStringLiteral("\"")));
            }
            index = end + 1;
        } else if (letter == u'-' && following == u'-') {
            while (index < size && sql[index] != u'\n' && sql[index] != u'\r')
                ++index;
        } else if (letter == u'/' && following == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), index + 2);
            index = end < 0 ? size : end + 2;
        } else if (const QStringView tag = dollarTag(sql, index); !tag.isEmpty()) {
            const qsizetype bodyStart = index + tag.size();
            const qsizetype close = QStringView(sql).indexOf(tag, bodyStart);
            const qsizetype bodyEnd = close < 0 ? size : close;
            blank(bodyStart, bodyEnd);
            index = close < 0 ? size : close + tag.size();
        } else {
            ++index;
        }
    }
    return masked;
}

PostgresStatementText numberedAfresh(const QString &sql)
{
    PostgresStatementText result;
    NumberedParameters numbered = numberParameters(sql, u'$', maskPostgresQuotes(sql, result.quotedNames));
    result.sql = std::move(numbered.sql);
    result.names = std::move(numbered.names);
    return result;
}

} // namespace

PostgresStatementText numberPostgresParameters(const QString &sql)
{
    // A module prepares the same few texts over and over (one statement per material of a
    // report), and scanning a long text costs more than looking it up.
    static QMutex guard;
    static QHash<QString, PostgresStatementText> known;
    {
        const QMutexLocker locked(&guard);
        const auto found = known.constFind(sql);
        if (found != known.cend())
            return *found;
    }
    PostgresStatementText numbered = numberedAfresh(sql);
    const QMutexLocker locked(&guard);
    if (known.size() >= 500)
        known.clear(); // a bound on the memory; a forgotten text is scanned again
    known.insert(sql, numbered);
    return numbered;
}

} // namespace db
