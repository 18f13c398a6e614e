#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Export.h"
#include "platform/db/StringList.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Query;

// The connection component: published under an alias through which queries find it. It either
// holds a connection of its own, opened through a driver with its parameter list, or a host's
// live connection that it attached to and never closes.
class NORVA_DB_EXPORT Database {
public:
    Database();
    ~Database(); // closes: a connection of its own is closed, a host's is let go
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The alias is registered for lookups while this object lives; aliases compare without regard
    // to case, the newest registration wins.
    void setDatabaseName(const QString &alias);
    const QString &databaseName() const { return alias; }
    void setDriverName(const QString &name) { driver = name; }
    const QString &driverName() const { return driver; }

    // The parameter list can be replaced only while not connected; throws db::Error otherwise.
    const StringList &params() const { return parameterList; }
    void setParams(const StringList &parameters);

    // Runs after a connection of its own has opened; an exception it throws travels to the
    // caller of open() and the connection stays open.
    std::function<void(Database &)> afterConnect;

    // Attaches to a live host connection given by its handle. Throws db::Error when the handle is
    // not a live connection (it is never dereferenced then) or when already connected.
    void attachHandle(const void *handle);
    // Lets go of an attached host connection without closing it and closes every query on this
    // database. Does nothing when nothing is attached.
    void detach();
    // Opens a connection of its own through the driver named by driverName() with params(), then
    // runs afterConnect. Does nothing when already connected.
    void open();
    // Closes every query that uses this database, then lets go of a host connection or closes a
    // connection of its own.
    void close();

    bool connected() const { return live != nullptr; }
    bool attached() const { return live != nullptr && !own; }
    // The connection in use; throws db::Error when not connected.
    Connection &connection();

    // The database registered under alias, or nullptr.
    static Database *find(const QString &alias);

private:
    friend class Query;
    void addQuery(Query *query);
    void removeQuery(Query *query);
    void closeQueries();

    QString alias;
    QString driver;
    StringList parameterList;
    std::unique_ptr<Connection> own;
    Connection *live = nullptr;
    std::vector<Query *> openQueries;
};

} // namespace db
