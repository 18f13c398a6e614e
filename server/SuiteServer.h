#pragma once
#include "platform/db/Connection.h"
#include "server/Creation.h"
#include "server/CredentialsFile.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace server {

// A NORVA server named the one way the suite's tools take it: the folder of an embedded server,
// or a "postgresql://USER@HOST:PORT/DATABASE" address of a PostgreSQL server (15, with orafce).
// No function here prints, logs or puts in an error text a password.

// Where the passwords generated for the server are kept, readable only by their owner: the
// folder's credentials file, or for an address a file under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config, then norva/servidores/HOST_PORT_DATABASE.ini), the same
// whichever user the address names. Throws db::Error (ORA-12154) for an address that cannot be read.
QString credentialsLocation(const QString &serverName);
// The credentials kept for the server; empty fields when there are none.
Credentials readServerCredentials(const QString &serverName);

// A session of user on the server, the password checked by the server. An empty password on a
// PostgreSQL server means libpq's usual places (PGPASSWORD, ~/.pgpass). Throws db::Error with the
// server's text (ORA-01017 for a refused login, ORA-12154 for no such server or database,
// ORA-12541 when nothing answers).
std::unique_ptr<db::Connection> connectToServer(const QString &serverName, const QString &user, const QString &password);
// Enables the NORVA_USER role on a session opened by connectToServer or connectAsTool; throws
// db::Error (ORA-01979) when the password is not the role's.
void enableSuiteRole(db::Connection &session, const QString &rolePassword);

// A session for the server's own tools, with the role enabled (when its password is kept) and the
// national parameters set (dates DD/MM/YYYY). user empty: the user the server was created with.
// An embedded server opens without a password check (its files are the owner's); PostgreSQL
// checks every login: the kept password is used for the kept user, libpq's usual places for
// another.
std::unique_ptr<db::Connection> connectAsTool(const QString &serverName, const QString &user);

// Creates a server: the schemas NORVA, NORVA_MAT and NORVA_FIS with their server objects, the
// NORVA_USER role and user, both with generated passwords kept at credentialsLocation. On
// PostgreSQL it connects as the address's (administrative) user with the password from libpq's
// usual places, in a database that must exist. Throws db::Error with a Portuguese message when a
// server is there already or the server refuses. Until the creation ends (at once with
// Creation::Finished, at finishSuiteServer with Creation::Unfinished) the server is marked as being
// created and opens no session, so that what the caller still adds (the demo data) is part of one
// creation: a run stopped half-way leaves no folder or database that passes for a server.
Credentials createSuiteServer(const QString &serverName, const QString &user, Creation creation = Creation::Finished);
// Ends a creation begun with Creation::Unfinished.
void finishSuiteServer(const QString &serverName);
// True when serverName holds a NORVA server already (a folder with the server's settings, a
// database with the suite's schemas). Throws db::Error when a PostgreSQL server cannot be reached.
bool suiteServerExists(const QString &serverName);
// Adds to an existing server what this version's schemas define and it lacks (tables, indexes,
// triggers, the kept month-end balances filled from its movements) and replaces the server
// routines, keeping every row, users and passwords. On PostgreSQL it connects as
// createSuiteServer does. All or nothing; throws db::Error with the server's text.
void completeSuiteServer(const QString &serverName);
// Adds to an existing server a login for a person, name (checked as create checks it), with a
// generated password and the rights of the suite's role, and the companies the server's own user
// (of its credentials) may use. Returns the new login's credentials, with the role password of
// the server's credentials. Throws db::Error with a Portuguese message when the name exists, is
// not valid, or the server's credentials are not here; else with the server's text.
Credentials addSuiteUser(const QString &serverName, const QString &name);
// Takes the login name off the server: its companies, its right to the database (on PostgreSQL
// the login itself goes once no other database grants it anything). Throws db::Error with a
// Portuguese message when the name is not a user of the server or is the server's own user.
void removeSuiteUser(const QString &serverName, const QString &name);

// Adds the demo data (server/demo/DemoData.h), with that many materials and years of movements, to a
// server just made by createSuiteServer.
void addSuiteDemoData(const QString &serverName, const Credentials &credentials, quint32 seed, const QDate &lastDay,
                      const std::function<void(int percent)> &progress, int materials = 2000, int years = 3);

// Registers the "ORACLE" driver with the connection layer: parameters "SERVER NAME" (a folder or
// an address), "USER NAME" and "PASSWORD". Safe to call more than once.
void registerDriver();

} // namespace server
