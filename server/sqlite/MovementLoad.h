#pragma once
#include "server/sqlite/SqliteHandles.h"

#include <map>
#include <utility>

namespace server {

// Loads many stock movements into NORVA_MAT.MOVIMENTO_ESTOQUE of an embedded server at once, as a
// migration does. Posted one by one, each movement changes its kept month-end balances through a
// trigger, which makes a bulk insert several times slower; a load leaves that trigger out and
// makes the kept balances of each position it loaded once at the end, from the earliest month it
// gave that position. Everything happens in one write transaction of the load's own: the server's
// other sessions see the movements with their balances when finish() returns, or nothing, and
// none can post in between. Any other trigger on the movements (a site's own rule) still fires.
class MovementLoad {
public:
    // Begins a load through database, a session of the server that may change its schemas (its
    // owner's, or one with the suite's role enabled) outside a transaction. Throws db::Error with the server's message when
    // it cannot write (another session writing for longer than the busy timeout).
    explicit MovementLoad(sqlite3 *database);
    // Rolls back whatever was loaded unless finish() succeeded.
    ~MovementLoad();
    MovementLoad(const MovementLoad &) = delete;
    MovementLoad &operator=(const MovementLoad &) = delete;

    // Adds one movement: type 'E' (an entry) or 'S' (an issue), date as days since 30/12/1899.
    // Throws db::Error with the server's message when the row is refused; the load is then rolled
    // back and over.
    void add(double material, double warehouse, double date, char type, double quantity);
    // Makes the kept balances of the loaded positions, puts the trigger back and commits. Throws
    // db::Error with the server's message when it cannot; the load is then rolled back.
    void finish();

private:
    void refillKeptBalances();
    [[noreturn]] void fail();

    sqlite3 *database = nullptr;
    SqliteStatementHandle insert;
    std::map<std::pair<double, double>, double> firstMonths; // material, warehouse → earliest month
    bool open = false;
};

} // namespace server
