#pragma once
#include <QString>

// The failures whose explanation the module must know itself, because the server's message table
// cannot be read when they happen: the database server does not answer (the link was lost or
// refused, the name did not resolve, the connection timed out, the server is down). Every other
// failure, damaged files included, is explained by the server's own message.
enum class ServerFailure { Other, Unreachable };

// The kind of failure an error's text reports, from its Oracle code (ORA-03113, 03114, 12154,
// 12541, 12170 and 01034 for a server that does not answer, as the PostgreSQL driver also reports
// its lost and refused connections).
ServerFailure serverFailureOf(const QString &errorText);

// The message the error dialog shows for a server that does not answer, in Portuguese: what
// happened, the server as the user configured it (shown through db::shownServerName, so never
// with a password; left out when empty) and what to do.
QString unreachableServerMessage(const QString &serverName);
