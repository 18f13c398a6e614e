#pragma once
#include "server/CredentialsFile.h"

#include <QString>

// What a person's desk needs to open the report as that person, written as the module's settings
// file reads it (server_name, user_name, password, role_password): the file is written aside and
// renamed into place, readable and writable by its owner alone. Throws storage::WriteFailure,
// naming file, when it cannot be written; an earlier file there then stays whole.
void writeDeskSettings(const QString &file, const QString &serverName, const server::Credentials &credentials);

// The server as a desk names it: for a PostgreSQL address, the same address with the desk's user
// in place of the administrator's; a folder as given, made absolute.
QString deskServerName(const QString &serverName, const QString &user);
