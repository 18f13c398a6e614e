/*
 * Finds :name parameters in SQL text and can rewrite them as numbered markers. scanParameters()
 * walks the text once and steps over quoted text, comments and double colons, so a colon inside
 * them starts no parameter. The other functions work from its tokens, whose name leaves out the
 * colon while offset and length include it.
 */
#include "platform/db/ParameterScanner.h"

#include <QtGlobal>

namespace db {

namespace {
// Digits are accepted in first place too, so :1 is a parameter.
bool isNameCharacter(QChar letter)
{
    return letter.isLetterOrNumber() || letter == QLatin1Char('_') || letter == QLatin1Char('$')
           || letter == QLatin1Char('#');
}
} // namespace

std::vector<ParameterToken> scanParameters(const QString &sql)
{
    std::vector<ParameterToken> tokens;
    const qsizetype size = sql.size();
    qsizetype index = 0;
    while (index < size) {
        const QChar letter = sql[index];
        const QChar following = index + 1 < size ? sql[index + 1] : QChar();
        if (letter == QLatin1Char('\'') || letter == QLatin1Char('"')) {
            // A literal or quoted identifier; a doubled quote stays inside it.
            ++index;
            while (index < size) {
                if (sql[index] == letter) {
                    if (index + 1 < size && sql[index + 1] == letter) {
                        index += 2;
                        continue;
                    }
                    break;
                }
                ++index;
            }
            // Steps past the closing quote. After an unclosed literal index ends one beyond size,
            // which still stops the outer loop.
            ++index;
        } else if (letter == QLatin1Char('-') && following == QLatin1Char('-')) {
            while (index < size && sql[index] != QLatin1Char('\n') && sql[index] != QLatin1Char('\r'))
                ++index;
        } else if (letter == QLatin1Char('/') && following == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), index + 2);
            index = end < 0 ? size : end + 2;
        } else if (letter == QLatin1Char(':') && following == QLatin1Char(':')) {
            // Both colons are skipped together; otherwise the second one in x::date would start a
            // parameter named date.
            index += 2;
        } else if (letter == QLatin1Char(':') && isNameCharacter(following)) {
            qsizetype end = index + 1;
            while (end < size && isNameCharacter(sql[end]))
                ++end;
            tokens.push_back({sql.mid(index + 1, end - index - 1), int(index), int(end - index)});
            index = end;
        } else {
            ++index;
        }
    }
    return tokens;
}

NumberedParameters numberParameters(const QString &sql, QChar marker, const QString &scanned)
{
    // Tokens are located in scanned but the text is copied from sql, so offsets must mean the same
    // place in both.
    Q_ASSERT(scanned.size() == sql.size());
    NumberedParameters result;
    const std::vector<ParameterToken> tokens = scanParameters(scanned);
    if (tokens.empty()) {
        result.sql = sql;
        return result;
    }
    result.sql.reserve(sql.size() + 16);
    qsizetype copied = 0;
    for (const ParameterToken &token : tokens) {
        const QString folded = token.name.toUpper();
        // indexOf() gives -1 for a new name, so 0 means not seen yet and numbers start at 1. With
        // the marker $, "a = :x or b = :X or c = :y" becomes "a = $1 or b = $1 or c = $2".
        qsizetype number = result.names.indexOf(folded) + 1;
        if (number == 0) {
            result.names.append(folded);
            number = result.names.size();
        }
        result.sql += QStringView(sql).mid(copied, token.offset - copied);
        result.sql += marker + QString::number(number);
        copied = token.offset + token.length;
    }
    result.sql += QStringView(sql).mid(copied);
    return result;
}

QStringList distinctParameterNames(const QString &sql)
{
    QStringList names;
    for (const ParameterToken &token : scanParameters(sql)) {
        bool known = false;
        for (const QString &name : names)
            known = known || name.compare(token.name, Qt::CaseInsensitive) == 0;
        // The first spelling is kept: :Id followed by :ID gives the single entry Id.
        if (!known)
            names.append(token.name);
    }
    return names;
}

} // namespace db
