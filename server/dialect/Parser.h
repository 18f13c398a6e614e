#pragma once
#include "server/dialect/SyntaxTree.h"
#include "server/dialect/Translation.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace server {

// The rewritings that differ between targets in what they read, not only in what they write: each
// target declares which it wants, so that reading the statement never asks which target it serves.
struct DialectFeatures {
    // A divisor is one operand checked by a helper (a zero divisor is refused there); else the
    // server refuses it itself and the text after "/" reads on as written.
    bool checkedDivisor = false;
    // "C = DECODE(:P, n, C, :P)" anywhere becomes a range on C whose bounds do not depend on the row.
    bool filtersAsBounds = false;
    // "C = DECODE(:P, n, other, :P)" as a whole condition takes the form its bound value asks for.
    bool filtersByValue = false;
    // "UPPER(x) LIKE 'AB%'" as a whole condition gets a range an index on the call serves.
    bool prefixSearchRanges = false;
    // "SELECT … FROM (… Q.NOME "N" FROM NORVA_MAT.MATERIAL Q …) WHERE UPPER("N") LIKE '%abc%'" narrows
    // the inner query's rows with the trigram index of the material names.
    bool indexedContains = false;
    // The terms of a concatenation are read for dates, which the target writes in the session's format.
    bool datesInConcatenation = false;
};

// An Oracle statement read into trees: one for a statement, one per step of a block, none for
// SET ROLE; with what the statement says of its result and its role.
struct ParsedStatement {
    enum class Kind { Statement, Block, SetRole };
    Kind kind = Kind::Statement;
    std::vector<Node> statements;
    // A block's steps as written, one per statement.
    QList<BlockStep> steps;
    QSet<QString> dateColumns;
    QSet<QString> quotedNames;
    QString role;
    QString rolePassword;
};

// Reads one Oracle statement (a query, DML, an anonymous block "BEGIN …; END;", or
// "SET ROLE r IDENTIFIED BY p") into its tree, with Oracle's meaning applied as node kinds: "||"
// chains, '' as null, divisions, optional filters, routines, session tables, ROWNUM as a limit,
// DUAL and CONNECT BY, dialect functions. Keeps reader alive as long as the result is used (nodes
// name its tokens). Throws db::Error with the server's text (ORA-00900, ORA-00936, PLS-00201 in
// ORA-06550 with the line and column of the failing token, ORA-03001 for a use of ROWNUM no target
// can give exactly, …) when the text is none of these.
ParsedStatement parseOracle(const TokenReader &reader, const DialectFeatures &features);

} // namespace server
