#pragma once
#include "platform/db/Export.h"

#include <QByteArray>
#include <QSet>

namespace db {

// What a session knows of its cursors and of the transaction it opens for them: which cursors
// are declared and not closed, whether the open transaction is the session's own, and which
// cursors were declared in it. Bookkeeping only: the session sends the statements and tells this
// what became of them.
class NORVA_DB_EXPORT PostgresCursorTransaction {
public:
    // True while the open transaction is the one the session began for its cursors.
    bool isOpen() const { return open; }
    // The session began its transaction for cursors.
    void began() { open = true; }
    // A cursor was declared: it is live, and belongs to the transaction when that is open.
    void declared(const QByteArray &cursor);
    // True while cursor is declared and not closed.
    bool isLive(const QByteArray &cursor) const { return liveCursors.contains(cursor); }
    // Forgets a cursor being closed; false when it was not live (nothing to close then).
    bool closing(const QByteArray &cursor);
    // True when the open transaction holds no cursor any more (the session then commits it).
    bool isEmpty() const { return transactionCursors.isEmpty(); }
    // True when the session's transaction holds cursors other than cursor (an empty name: any
    // cursor); a request for cursor then runs in a savepoint, so that its failure does not take
    // theirs with it.
    bool holdsOthersThan(const QByteArray &cursor) const;
    // The transaction is being committed: it is no longer open; returns the cursors declared in
    // it, which stay live through the commit (they are WITH HOLD).
    QSet<QByteArray> committing();
    // A commit of the cursors in declared failed: the transaction ended and took them with it.
    void commitFailed(const QSet<QByteArray> &declared) { liveCursors -= declared; }
    // The transaction failed and was rolled back: its cursors are gone; others stay.
    void rolledBack();
    // The server session is gone: no cursor and no transaction is left.
    void forgetAll();

private:
    bool open = false;
    QSet<QByteArray> liveCursors;        // declared and not closed
    QSet<QByteArray> transactionCursors; // declared in the open transaction
};

} // namespace db
