#pragma once
#include "platform/db/Connection.h"
#include "server/Creation.h"

#include <QString>

namespace db {
class PostgresConnection;
}

namespace server {

// The suite's schemas on a PostgreSQL 15 server with orafce. Every name is unquoted lower case, so
// the module's upper-case Oracle text (NORVA_MAT.MATERIAL) resolves to it. No function here puts
// a password in a statement text.

// Installs the suite in the database admin is connected to: the extensions orafce, pgcrypto and
// pg_trgm (the trigram indexes of the lookups' typed searches);
// the schemas norva, norva_mat and norva_fis with the tables and indexes of the embedded server
// (numbers numeric, texts varchar, dates timestamp(0), blobs bytea) except the session-private
// ones, which each session makes for itself (norva.abrir_sessao); the server objects; and the
// role norva_user (NOLOGIN) with the right to use the schemas, read and change the tables and
// run the routines; the database's CONNECT right taken from PUBLIC (a server of an earlier
// version first gives it to the logins it has). admin must be a superuser (orafce asks for one). Running it again keeps
// the tables and their rows and replaces the routines. All or nothing: one transaction. Throws
// db::Error with the server's text.
// With Creation::Unfinished the database is marked as holding a server being created
// (norva.criacao_incompleta), in the same transaction: no session opens until
// finishPostgresCreation.
void installPostgresSchemas(db::Connection &admin, Creation creation = Creation::Finished);
// Ends a creation begun with Creation::Unfinished. Throws db::Error.
void finishPostgresCreation(db::Connection &admin);
// True when the database holds a server whose creation did not finish. Throws db::Error.
bool postgresCreationUnfinished(db::Connection &admin);

// Sets the password of the NORVA_USER role: only a salt and its verifier are kept, in a table no
// one but its owner reads, and a session proves it knows the password by answering a challenge
// (RolePasswordProof.h). Neither the password nor the verifier is in a statement's text; the
// verifier is bound, out of the server's log of bound values when admin is a superuser. Throws
// db::Error.
void setPostgresRolePassword(db::Connection &admin, const QString &password);

// Adds user (letters without accents, digits and "_", starting with a letter, at most 30; kept
// in lower case, reported by the driver in upper case) as a login role that is a member of
// norva_user without inheriting its rights: it reaches the tables only after SET ROLE. An
// existing user gets the new password. Only the password's SCRAM verifier, computed here, reaches
// the server. The login may connect to admin's database (and make its session tables there),
// which no one else may: its rights stop at this database. Throws db::Error with a Portuguese message for a name or password it refuses, else
// with the server's text.
void addPostgresUser(db::PostgresConnection &admin, const QString &user, const QString &password);

} // namespace server
