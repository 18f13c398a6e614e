#pragma once

namespace server {

// The server an Oracle statement is rewritten for: the embedded SQLite stand-in, or PostgreSQL 15
// with the orafce extension and the norva_dialect helpers (server/postgres/DialectObjects.h).
enum class DialectTarget { Sqlite, Postgres };

} // namespace server
