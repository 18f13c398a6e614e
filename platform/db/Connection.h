#pragma once
#include "platform/db/Export.h"
#include "platform/db/StringList.h"
#include "platform/db/Variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// A prepared statement of a driver. Parameter names compare without regard to case; binding a
// name the statement does not hold throws db::Error. Every failure throws db::Error with the
// server's text.
class NORVA_DB_EXPORT Statement {
public:
    virtual ~Statement() = default;

    // Binds value to every occurrence of the parameter name (given without the colon).
    virtual void bind(const QString &name, const Variant &value) = 0;
    // Runs the statement or moves to its next row; true while a row is current.
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    // The column's name as the server reports it (unquoted names folded to upper case).
    virtual QString columnName(int column) const = 0;
    // The declared kind of the column; Null when the driver cannot tell before reading values.
    virtual Variant::Kind columnKind(int column) const = 0;
    // The current row's value of the column, already converted to the layer's kinds: every
    // number is a floating-point value.
    virtual Variant value(int column) const = 0;
    // Rows changed by the last DML statement run.
    virtual int rowsAffected() const = 0;
};

// A session with a database server, as a driver gives it. Every live Connection is listed in a
// process-wide registry from construction to destruction, so a handle passed between the host
// and the module can be checked before it is used.
class NORVA_DB_EXPORT Connection {
public:
    Connection();
    virtual ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Prepares one statement of the server's SQL. Throws db::Error with the server's text.
    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
    // The session's user name as the server reports it.
    virtual QString sessionUser() const = 0;
    // The server as the user configured it (a folder, an address), for messages; it never holds a
    // password. Empty when the driver cannot tell.
    virtual QString serverName() const { return {}; }
    // A new session on the same server as the same user, with what this session has set (its
    // enabled role, NLS settings, current company) but none of its statements or private rows.
    // It may be handed to another thread, which then alone uses it. It is meant for reading: where
    // the server has hot standbys, it may be a standby's session, on which nothing can be written.
    // nullptr when the driver cannot open one; throws db::Error when the server refuses.
    virtual std::unique_ptr<Connection> openSibling() { return nullptr; }
    // True when this session has changed something it has not committed yet (a transaction of its
    // own is open): a sibling would not see it, so what must see it reads on this session.
    virtual bool holdsUncommittedChanges() const { return false; }
    // A sentence for the status line when this session reads elsewhere than where it was meant to
    // (a sibling meant for a standby reads on the primary, the standby being too far behind); empty
    // otherwise. Set when the session opens and never changed after, so any thread may ask.
    virtual QString readingNotice() const { return {}; }
    // Asks the server to stop the statement this session is running; safe to call from another
    // thread than the one using the session. The statement then fails with the server's error.
    // Does nothing when none runs or the driver cannot stop one.
    virtual void cancelRunning() {}
    // Starts statements prepared by this connection, each bound and not yet stepped, so that their
    // round trips to the server overlap (PostgreSQL's pipeline). Afterwards each statement's step()
    // gives the rows, or throws the db::Error, it would have given run alone, and a failing one
    // takes none of the others with it. Never throws. By default, and for statements the driver
    // cannot start so, it does nothing: each runs at its first step, one after the other.
    virtual void startTogether(const std::vector<Statement *> &) {}

    // The live connection whose address is handle, or nullptr when no live connection has that
    // address. The address is compared, never dereferenced.
    static Connection *fromHandle(const void *handle);
};

// Opens connections by driver name ("ORACLE", …) with a KEY=VALUE parameter list. Names compare
// without regard to case.
class NORVA_DB_EXPORT Drivers {
public:
    using Factory = std::function<std::unique_ptr<Connection>(const StringList &parameters)>;

    static void add(const QString &driverName, Factory factory);
    static bool has(const QString &driverName);
    // Throws db::Error when no driver has the name or the driver fails to connect.
    static std::unique_ptr<Connection> open(const QString &driverName, const StringList &parameters);
};

} // namespace db
