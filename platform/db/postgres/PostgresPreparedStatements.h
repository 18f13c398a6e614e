#pragma once
#include "platform/db/Export.h"

#include <QByteArray>
#include <QHash>

namespace db {

// The names of the statements a session prepared on the server, by key (the text and its
// parameter types), so that the server parses each text once a session. Bookkeeping only: the
// session prepares and drops the statements on the server.
class NORVA_DB_EXPORT PostgresPreparedStatements {
public:
    // At most this many names are kept: past it the session drops every prepared statement.
    static constexpr int capacity = 200;

    // The name prepared for key; empty when there is none.
    QByteArray find(const QByteArray &key) const { return names.value(key); }
    // True when no name can be added before the session drops the prepared statements (clear()).
    bool isFull() const { return names.size() >= capacity; }
    // A name no statement of this session had ("norva_query_1", "norva_query_2", …), for key; the
    // session records it with add() once the server prepared it.
    QByteArray freshName() { return "norva_query_" + QByteArray::number(++number); }
    // Records name as the statement prepared for key.
    void add(const QByteArray &key, const QByteArray &name) { names.insert(key, name); }
    // Forgets key's statement and returns its name (empty when there was none), for the session
    // to drop it on the server.
    QByteArray take(const QByteArray &key) { return names.take(key); }
    // Forgets every name: the server dropped them (DEALLOCATE ALL, or a new server session).
    void clear() { names.clear(); }

private:
    QHash<QByteArray, QByteArray> names;
    int number = 0;
};

} // namespace db
