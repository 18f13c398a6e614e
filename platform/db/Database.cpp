/*
 * Keeps a process-wide list of database objects that find() searches by alias, and lets each
 * object use either a connection it opened itself or one borrowed from a host. Both kinds are
 * reached through live, while own is filled just for the first kind, which is how the two are told
 * apart. The list of open queries lets detach() and close() end them before the connection goes
 * away.
 */
#include "platform/db/Database.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace db {

namespace {
// Built on first use, so a Database with static storage in another source file can register itself
// during start-up.
std::vector<Database *> &registeredDatabases()
{
    static std::vector<Database *> databases;
    return databases;
}
} // namespace

Database::Database()
{
    registeredDatabases().push_back(this);
}

Database::~Database()
{
    close();
    auto &databases = registeredDatabases();
    databases.erase(std::remove(databases.begin(), databases.end(), this), databases.end());
}

void Database::setDatabaseName(const QString &name)
{
    alias = name;
    // The newest registration wins a lookup: move this database to the end.
    auto &databases = registeredDatabases();
    databases.erase(std::remove(databases.begin(), databases.end(), this), databases.end());
    databases.push_back(this);
}

Database *Database::find(const QString &name)
{
    const auto &databases = registeredDatabases();
    for (auto it = databases.rbegin(); it != databases.rend(); ++it) {
        // A database without an alias is skipped, so looking up an empty name gives nullptr.
        if (!(*it)->alias.isEmpty() && (*it)->alias.compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

void Database::setParams(const StringList &parameters)
{
    if (connected())
        throw Error(QStringLiteral("Não é possível alterar os parâmetros de uma conexão aberta"));
    parameterList = parameters;
}

void Database::attachHandle(const void *handle)
{
    if (connected())
        throw Error(QStringLiteral("A conexão %1 já está aberta").arg(alias));
    Connection *connection = Connection::fromHandle(handle);
    if (connection == nullptr)
        throw Error(QStringLiteral("Handle de banco de dados inválido: não pertence a uma sessão aberta"));
    live = connection;
}

void Database::detach()
{
    // A connection of its own stays open here, because attached() is false while own is set.
    if (!attached())
        return;
    closeQueries();
    live = nullptr;
}

void Database::open()
{
    if (connected())
        return;
    // If the driver throws, live is still null and the database stays unconnected.
    own = Drivers::open(driver, parameterList);
    live = own.get();
    if (afterConnect)
        afterConnect(*this);
}

void Database::close()
{
    // The order matters: queries close while the connection still exists, and own.reset() comes
    // last because it destroys the object live may point to.
    closeQueries();
    live = nullptr;
    own.reset();
}

Connection &Database::connection()
{
    if (live == nullptr)
        throw Error(QStringLiteral("A conexão %1 não está aberta").arg(alias));
    return *live;
}

void Database::addQuery(Query *query)
{
    if (std::find(openQueries.begin(), openQueries.end(), query) == openQueries.end())
        openQueries.push_back(query);
}

void Database::removeQuery(Query *query)
{
    openQueries.erase(std::remove(openQueries.begin(), openQueries.end(), query), openQueries.end());
}

void Database::closeQueries()
{
    // close() removes each query from the list: work on a copy.
    const std::vector<Query *> queries = openQueries;
    for (Query *query : queries)
        query->close();
    openQueries.clear();
}

} // namespace db
