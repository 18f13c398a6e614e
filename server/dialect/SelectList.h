#pragma once
#include "server/dialect/TokenReader.h"

#include <QList>
#include <QSet>
#include <QString>

namespace server {

// One item of a query's select list, read once for every use a target makes of it: the text it
// renders, the name its column gets and whether that column holds dates.
struct SelectItem {
    // The item between its commas as written, blanks included; the first item starts after the
    // list's DISTINCT, UNIQUE or ALL.
    TokenRange written;
    // The value without its alias, with no blanks or comments at either end.
    TokenRange expression;
    // "*" or "Q.*": many columns and no name of its own (their dates are in SelectList::dateNames).
    bool allColumns = false;
    // The result column's name as the server reports it: the alias, the column's own name, or
    // for any other expression its text in upper case without blanks.
    QString name;
    // The name was written in double quotes, so it keeps its case.
    bool quotedName = false;
    // The value is a date.
    bool isDate = false;
};

// The select list of a query.
struct SelectList {
    int select = -1;     // the SELECT token; -1 when the range read holds no query
    int quantifier = -1; // the DISTINCT, UNIQUE or ALL token right after SELECT; -1 when none
    int from = -1;       // the FROM token; the end of the range read when the query has none
    QList<SelectItem> items;
    // The names of the result columns that hold dates, with those that "*" and "Q.*" bring from
    // the subqueries of the FROM.
    QSet<QString> dateNames;
};

// Reads the select list of the first SELECT outside brackets in range, up to its FROM, with what
// the subqueries of that FROM say of their columns (so that Q.COLUMN, Q.* and * know their
// dates). select is -1 when range holds no SELECT. Throws db::Error with ORA-00936 when an item is
// empty, ORA-00907 when a bracket is not closed.
SelectList readSelectList(const TokenReader &reader, TokenRange range);

// True when the expression in range gives a date, known without a FROM: date functions, SYSDATE,
// date arithmetic, and columns that some table of the schemas declares DATE.
bool isDateExpression(const TokenReader &reader, TokenRange range);

} // namespace server
