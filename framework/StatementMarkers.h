#pragma once
#include "framework/QuotedIdentifier.h"
#include "platform/db/StringList.h"

#include <QString>

// The two marker lines by which the search dialogs and the title sort find their place in a
// statement held as a list of lines. Both are SQL comments, so they change nothing on the server.
QString whereMarker();   // "/* Clausula WHERE */"
QString orderByMarker(); // "/* Clausula ORDER BY */"

// The index of the last line that contains marker anywhere in it; -1 when no line does.
int lastLineContaining(const db::StringList &lines, const QString &marker);

// Replaces the search condition: the lines from the last WHERE marker up to (not including) the
// last ORDER BY marker are removed, then the WHERE marker and whereLine are put in their place.
// Whatever follows the ORDER BY marker (a sort) stays. Throws db::Error, leaving lines unchanged,
// when either marker is missing or the WHERE marker does not come before the ORDER BY marker.
void replaceWhereLine(db::StringList &lines, const QString &whereLine);

// Replaces the sort: the last line containing the ORDER BY marker and every line after it are
// removed, then the ORDER BY marker and "ORDER BY " + quotedIdentifier(fieldName) are appended.
// When no line after the first holds the marker (a marker on the first line counts as none), the
// WHERE marker is appended first instead, so that a later search finds its place. Lines before the
// marker (the search condition) stay. The order is always ascending.
void replaceOrderBy(db::StringList &lines, const QString &fieldName);

// The whole-text sort of the first lookup dialog: text is a statement whose every line ends with CR
// LF. The first "where" and the first "order by" (found without regard to case, outside string
// literals, quoted identifiers and comments, so that a column name never counts) split it into the
// part before them, the condition and the order. The result is that part, then " where " and the
// condition (trimmed of blanks and control characters) when there is one, then, unless the order
// was exactly the quoted fieldName, " order by " + quotedIdentifier(fieldName) and the direction:
// " DESC /* ORDER DESC */" when text already orders ascending by that column through the marker
// " ASC /* ORDER ASC */", else that ascending marker. So the same title alternates the direction.
QString orderedStatement(const QString &text, const QString &fieldName);
