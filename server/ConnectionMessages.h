#pragma once
#include "platform/db/postgres/PostgresAddress.h"

#include <QString>

namespace server {

// The message the suite's tools show when reaching or using the server named (a folder or an
// address) failed with the server's text: a sentence in Portuguese saying what is wrong and what to
// do, then the server's own text on the next line (libpq's own failures first put in the server's
// style). The server not answering, lost, of the wrong kind (a standby), refusing the login or
// the database, without the suite, with damaged, unopenable or read-only files, or with a full
// disk each have their sentence; other failures come back unchanged. No password ever appears in it: an address never holds one and the
// server's texts name none.
QString connectionFailureText(const QString &serverName, const QString &serverText);

} // namespace server
