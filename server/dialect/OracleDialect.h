#pragma once
#include "server/dialect/DialectTarget.h"
#include "server/dialect/Translation.h"

#include <QString>
#include <QStringList>

namespace server {

// Rewrites one Oracle statement (a query, DML, an anonymous block "BEGIN …; END;", or
// "SET ROLE r IDENTIFIED BY p") for target, so that it gives Oracle's answers there: "||" skips
// nulls, '' is null, a zero divisor is refused, ROWNUM in a WHERE limits the rows. A text that is
// none of these gives a translation whose error is the server's text (ORA-00900, ORA-00936,
// PLS-00201 in ORA-06550 with the line and column of the failing token, ORA-03001 for a use of
// ROWNUM it cannot give exactly, …). Pure: the same text and target always give the same
// translation, so callers may cache it.
Translation translate(const QString &sql, DialectTarget target = DialectTarget::Sqlite);

// translate(), throwing db::Error with the translation's error when the text is refused.
Translation translateOracle(const QString &sql, DialectTarget target = DialectTarget::Sqlite);

// The names of the parameters (":NAME") of a target's text, upper case, once each, in the order
// they first occur.
QStringList parameterNames(const QString &text);

} // namespace server
