/*
 * Edits the WHERE and ORDER BY parts of SQL statements, in two separate ways. For statements held
 * as lines, replaceWhereLine and replaceOrderBy find marker comments through lastLineContaining
 * and swap whole lines, writing the markers back so that the next edit finds them again. For a
 * statement held as one text, orderedStatement finds the clauses with indexInCode, cuts the text
 * there and joins it anew. Its sort direction is remembered only in the comment it writes into the
 * statement, so the caller must pass the previous result back for the direction to alternate.
 */
#include "framework/StatementMarkers.h"

#include "framework/TrimmedText.h"
#include "platform/db/Error.h"

#include <algorithm>

namespace {

// The index of the first occurrence of word (small letters) in lower (the statement in small
// letters) that lies outside string literals, quoted identifiers and comments; -1 when none does.
// A column name clicked earlier sits in a quoted identifier, so a name such as "Somewhere" is
// never taken for the statement's WHERE.
qsizetype indexInCode(const QString &lower, QLatin1StringView word)
{
    const qsizetype size = lower.size();
    qsizetype index = 0;
    while (index < size) {
        const QChar letter = lower[index];
        const QChar following = index + 1 < size ? lower[index + 1] : QChar();
        if (letter == u'\'' || letter == u'"') {
            // For 'it''s' the literal closes at the second mark and the third opens a new one, so
            // the doubled mark needs no case of its own.
            const qsizetype close = lower.indexOf(letter, index + 1); // '' and "" reopen at once
            // A literal that never closes swallows the rest of the statement, and the search ends
            // with -1.
            index = close < 0 ? size : close + 1;
        } else if (letter == u'-' && following == u'-') {
            const qsizetype close = lower.indexOf(u'\n', index + 2);
            index = close < 0 ? size : close + 1;
        } else if (letter == u'/' && following == u'*') {
            const qsizetype close = lower.indexOf(QLatin1String("*/"), index + 2);
            index = close < 0 ? size : close + 2;
        } else if (QStringView(lower).sliced(index).startsWith(word)) {
            return index;
        } else {
            ++index;
        }
    }
    return -1;
}

} // namespace

QString whereMarker()
{
    return QStringLiteral("/* Clausula WHERE */");
}

QString orderByMarker()
{
    return QStringLiteral("/* Clausula ORDER BY */");
}

int lastLineContaining(const db::StringList &lines, const QString &marker)
{
    for (int index = lines.count() - 1; index >= 0; --index)
        if (lines[index].contains(marker))
            return index;
    return -1;
}

void replaceWhereLine(db::StringList &lines, const QString &whereLine)
{
    const int where = lastLineContaining(lines, whereMarker());
    const int order = lastLineContaining(lines, orderByMarker());
    if (where < 0 || order < 0 || order < where)
        throw db::Error(QStringLiteral("A consulta não tem as marcas de cláusula WHERE e ORDER BY."));
    for (int removed = 0; removed < order - where; ++removed)
        lines.remove(where);
    lines.insert(where, whereMarker());
    lines.insert(where + 1, whereLine);
}

void replaceOrderBy(db::StringList &lines, const QString &fieldName)
{
    const int order = lastLineContaining(lines, orderByMarker());
    if (order > 0) {
        // Removing from the end keeps the index in order valid until the marker line itself has
        // gone.
        while (lines.count() > order)
            lines.remove(lines.count() - 1);
    } else {
        lines.add(whereMarker());
    }
    lines.add(orderByMarker());
    lines.add(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
}

QString orderedStatement(const QString &text, const QString &fieldName)
{
    const QString lower = text.toLower();
    const qsizetype where = indexInCode(lower, QLatin1StringView("where"));   // -1 when absent
    const qsizetype order = indexInCode(lower, QLatin1StringView("order by")); // -1 when absent
    const qsizetype textEnd = std::max<qsizetype>(0, text.size() - 2); // before the final CR LF
    // An empty or reversed range gives an empty text; without the test, a length of -1 would make
    // mid() take everything up to the end.
    const auto slice = [&](qsizetype begin, qsizetype end) {
        return begin < end ? text.mid(begin, end - begin) : QString();
    };

    QString result = where >= 0 ? text.left(where) : order >= 0 ? text.left(order) : text;
    // The offsets skip the keyword and the one character after it: 5 + 1 for "where", 8 + 1 for
    // "order by". In "select a from t where x=1" plus CR LF, where is 16 and textEnd 25, so the
    // condition is characters 22 to 24, "x=1".
    const QString condition = where >= 0 ? slice(where + 6, order >= 0 ? order : textEnd) : QString();
    const QString currentOrder = order >= 0 ? slice(order + 9, textEnd) : QString();

    const QString quoted = quotedIdentifier(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // The match is exact, capitals and blanks included, so it recognises the form written below. A
    // first sort by NOME writes the ASC marker, a second finds it and writes DESC, and a third
    // finds no ASC marker and returns to ascending.
    const QString direction = text.contains(QStringLiteral(" order by ") + quoted + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (const QString kept = trimControls(condition); !kept.isEmpty())
        result += QStringLiteral(" where ") + kept;
    if (currentOrder != quoted)
        result += QStringLiteral(" order by ") + quoted + direction;
    return result;
}
