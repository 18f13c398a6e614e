#pragma once
#include <QString>
#include <QStringList>

namespace server {

// The statements that create (or replace) the server's routines on PostgreSQL, one statement per
// entry: the functions and procedures the module calls, named as the Oracle name in lower case
// with the first point kept and later ones as "__" (NORVA.PKG_NORVA.GET_EMPRESA is
// norva.pkg_norva__get_empresa), the session opener norva.abrir_sessao and the role password
// check. cryptoSchema is pgcrypto's schema as an SQL identifier (already quoted).
QStringList postgresServerObjects(const QString &cryptoSchema);

} // namespace server
