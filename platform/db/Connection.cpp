/*
 * Keeps two process-wide tables: the addresses of live connections, which constructor and
 * destructor maintain under a lock and fromHandle() consults, and the driver factories, which
 * open() looks up by upper-cased name. A driver must be added before open() can find it.
 */
#include "platform/db/Connection.h"

#include "platform/db/Error.h"

#include <QHash>
#include <mutex>
#include <set>

namespace db {

namespace {

struct LiveConnections {
    std::mutex lock;
    std::set<const void *> addresses;
};

LiveConnections &liveConnections()
{
    // Built at first use, so a connection created during static initialization still finds it
    // ready.
    static LiveConnections registry;
    return registry;
}

QHash<QString, Drivers::Factory> &driverTable()
{
    static QHash<QString, Drivers::Factory> table;
    return table;
}

} // namespace

Connection::Connection()
{
    LiveConnections &registry = liveConnections();
    std::lock_guard guard(registry.lock);
    // The address stored is that of the Connection base, so a handle must be made from a
    // Connection pointer; a derived object's own address may differ.
    registry.addresses.insert(this);
}

Connection::~Connection()
{
    LiveConnections &registry = liveConnections();
    std::lock_guard guard(registry.lock);
    registry.addresses.erase(this);
}

Connection *Connection::fromHandle(const void *handle)
{
    LiveConnections &registry = liveConnections();
    std::lock_guard guard(registry.lock);
    if (handle == nullptr || registry.addresses.count(handle) == 0)
        return nullptr;
    // The address belongs to a live Connection: only now may it be treated as one.
    return static_cast<Connection *>(const_cast<void *>(handle));
}

void Drivers::add(const QString &driverName, Factory factory)
{
    // Adding a name again, in whatever case, replaces the earlier factory.
    driverTable().insert(driverName.toUpper(), std::move(factory));
}

bool Drivers::has(const QString &driverName)
{
    return driverTable().contains(driverName.toUpper());
}

std::unique_ptr<Connection> Drivers::open(const QString &driverName, const StringList &parameters)
{
    const auto found = driverTable().constFind(driverName.toUpper());
    if (found == driverTable().constEnd())
        throw Error(QStringLiteral("Driver não encontrado: %1").arg(driverName));
    std::unique_ptr<Connection> connection = (*found)(parameters);
    if (!connection)
        throw Error(QStringLiteral("O driver %1 não abriu a conexão").arg(driverName));
    return connection;
}

} // namespace db
