/*
 * Keeps two sets of cursor names, with the transaction's set held within the live one. The ways a
 * transaction can end differ in what they take out of the live set.
 */
#include "platform/db/postgres/PostgresCursorTransaction.h"

#include <utility>

namespace db {

void PostgresCursorTransaction::declared(const QByteArray &cursor)
{
    liveCursors.insert(cursor);
    if (open)
        transactionCursors.insert(cursor);
}

bool PostgresCursorTransaction::closing(const QByteArray &cursor)
{
    if (!liveCursors.remove(cursor))
        return false;
    transactionCursors.remove(cursor);
    return true;
}

bool PostgresCursorTransaction::holdsOthersThan(const QByteArray &cursor) const
{
    if (!open)
        return false;
    // The cursor's own entry is discounted: with c1 and c2 held, asking for c1 tests 2 > 1; with
    // c1 alone, 1 > 1 is false.
    return transactionCursors.size() > (transactionCursors.contains(cursor) ? 1 : 0);
}

QSet<QByteArray> PostgresCursorTransaction::committing()
{
    open = false;
    return std::exchange(transactionCursors, {});
}

void PostgresCursorTransaction::rolledBack()
{
    open = false;
    liveCursors -= transactionCursors;
    transactionCursors.clear();
}

void PostgresCursorTransaction::forgetAll()
{
    open = false;
    liveCursors.clear();
    transactionCursors.clear();
}

} // namespace db
