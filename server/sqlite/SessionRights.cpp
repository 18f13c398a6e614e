/*
 * Decides, while SQLite prepares a statement, whether a session may touch the suite's schemas and
 * routines, and words the refusal. roleChanged installs or removes the authorizer callback; the
 * callback denies access and leaves the refused routine's name in refusedRoutine, which errorText
 * later turns into an Oracle error. Ask for that text right after the failed preparation, because
 * the next refusal overwrites the name.
 */
#include "server/sqlite/SessionRights.h"

#include "server/dialect/RoutineTable.h"
#include "server/sqlite/OracleErrors.h"

#include <QHash>

namespace server {

namespace {

// The suite's schemas as a session attaches them.
bool isSuiteSchema(const char *databaseName)
{
    return databaseName
           && (qstricmp(databaseName, "NORVA") == 0 || qstricmp(databaseName, "NORVA_MAT") == 0
               || qstricmp(databaseName, "NORVA_FIS") == 0);
}

// The routine whose SQLite function is name, or nullptr for a built-in.
const ServerRoutine *routineOfFunction(const char *name)
{
    // Built once, on the first call, and shared by all sessions; the keys are lower case because
    // SQLite ignores case in function names.
    static const QHash<QByteArray, const ServerRoutine *> bySqliteName = [] {
        QHash<QByteArray, const ServerRoutine *> names;
        int count = 0;
        const ServerRoutine *routines = serverRoutines(count);
        for (int index = 0; index < count; ++index)
            names.insert(QByteArray(routines[index].sqliteName).toLower(), &routines[index]);
        return names;
    }();
    return name ? bySqliteName.value(QByteArray(name).toLower()) : nullptr;
}

} // namespace

SessionRights::SessionRights(sqlite3 *database, bool owner) : database(database), ownerSession(owner)
{
    // A new session has no role yet, so a user is restricted from the first statement on.
    roleChanged(false);
}

SessionRights::~SessionRights()
{
    // The authorizer holds a pointer to this object and must be removed before the object goes,
    // while the database is still open.
    sqlite3_set_authorizer(database, nullptr, nullptr);
}

void SessionRights::roleChanged(bool enabled)
{
    // Setting or clearing the authorizer expires every prepared statement of the database.
    if (ownerSession || enabled)
        sqlite3_set_authorizer(database, nullptr, nullptr);
    else
        sqlite3_set_authorizer(database, &SessionRights::authorize, this);
}

int SessionRights::authorize(void *self, int action, const char *, const char *second, const char *databaseName,
                             const char *)
{
    auto *rights = static_cast<SessionRights *>(self);
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!isSuiteSchema(databaseName))
            return SQLITE_OK;
        // The empty name tells errorText that a table was refused, and drops a routine left by an
        // earlier refusal.
        rights->refusedRoutine.clear();
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (const ServerRoutine *routine = routineOfFunction(second)) {
            rights->refusedRoutine = QString::fromLatin1(routine->qualifiedName);
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

QString SessionRights::errorText(int code, const QString &message, bool block) const
{
    // A refused table fails with SQLITE_AUTH, a refused function with a plain error of its own words.
    if (code != SQLITE_AUTH && !message.startsWith(u"not authorized"))
        return oracleErrorText(code, message);
    if (refusedRoutine.isEmpty())
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (block)
        return QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(refusedRoutine);
    return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(refusedRoutine);
}

} // namespace server
