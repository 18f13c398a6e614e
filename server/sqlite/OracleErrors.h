#pragma once
#include <QString>

namespace server {

// The server's text for a failure of SQLite: messages that already carry an "ORA-nnnnn" code pass
// unchanged, SQLite's own messages become the Oracle error of the same meaning (ORA-00942 for a
// missing table, ORA-00904 for an unknown column or function, ORA-00900 for a syntax error,
// ORA-01578 for damaged files, …).
QString oracleErrorText(int sqliteCode, const QString &message);

} // namespace server
