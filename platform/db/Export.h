#pragma once
// Symbol visibility of the shared connection layer: the host and the module must see one registry
// of databases and live connection handles, so norva_db is a shared library.
#if defined(NORVA_DB_BUILD)
#define NORVA_DB_EXPORT __attribute__((visibility("default")))
#else
#define NORVA_DB_EXPORT __attribute__((visibility("default")))
#endif
