#include "server/postgres/PostgresOracleConnection.h"

#include "platform/db/Error.h"
#include "platform/db/PostgresConnection.h"
#include "server/OracleStatement.h"
#include "server/dialect/TranslationCache.h"
#include "server/dialect/RoutineTable.h"
#include "server/postgres/AdminStatements.h"
#include "server/postgres/PostgresOracleErrors.h"

namespace server {

namespace {

const QString roleName = QStringLiteral("NORVA_USER");

} // namespace

PostgresOracleConnection::PostgresOracleConnection(const db::PostgresAddress &address, const QString &user,
                                                   const QString &password)
    // The suite's user names are unquoted Oracle names: PostgreSQL keeps such a role in lower case.
    : address(address), user(user.trimmed().toLower()), password(password),
      link(std::make_unique<db::PostgresConnection>(address, this->user, password, postgresOracleWording()))
{
    openSession();
}

PostgresOracleConnection::~PostgresOracleConnection() = default;

void PostgresOracleConnection::openSession()
{
    // Oracle's functions (orafce) before PostgreSQL's own of the same names; the session's
    // private tables.
    runStatement(*link, QStringLiteral("SET search_path TO oracle, public, pg_catalog"));
    runStatement(*link, QStringLiteral("CALL norva.abrir_sessao()"));
}

void PostgresOracleConnection::restoreIfLost()
{
    if (!link->restoreIfLost())
        return;
    openSession();
    setAgain();
}

void PostgresOracleConnection::setAgain()
{
    if (!enabledRole.isEmpty())
        setRole(enabledRole, rolePassword);
    if (settings.nls)
        runStatement(*link, QStringLiteral("CALL %1()").arg(postgresRoutineName(QStringLiteral("NORVA.SET_NLS_PARAMETERS"))));
    if (settings.company)
        runStatement(*link, QStringLiteral("CALL %1(:EMPRESA)").arg(postgresRoutineName(QStringLiteral("NORVA.PKG_NORVA.SET_EMPRESA"))),
                     {{QStringLiteral("EMPRESA"), db::Variant(*settings.company)}});
}

std::unique_ptr<db::Statement> PostgresOracleConnection::prepare(const QString &sql)
{
    restoreIfLost();
    return std::make_unique<OracleStatement>(static_cast<OracleBackend &>(*this), cachedTranslation(sql, DialectTarget::Postgres));
}

std::unique_ptr<db::Statement> PostgresOracleConnection::prepareText(const QString &text, const Translation *)
{
    return link->prepare(text);
}

void PostgresOracleConnection::runAsUnit(int count, const std::function<void()> &run)
{
    const bool several = count > 1;
    if (several)
        runStatement(*link, QStringLiteral("BEGIN"));
    try {
        run();
        if (several)
            runStatement(*link, QStringLiteral("COMMIT"));
    } catch (const db::Error &) {
        if (several) {
            try {
                runStatement(*link, QStringLiteral("ROLLBACK"));
            } catch (const db::Error &) {
                // The link is gone: the server has undone the block already.
            }
        }
        throw;
    }
}

void PostgresOracleConnection::sessionSettingsSet(const SessionSettings &set)
{
    settings.nls = settings.nls || set.nls;
    if (set.company)
        settings.company = set.company;
}

std::unique_ptr<db::Connection> PostgresOracleConnection::openSibling()
{
    auto sibling = std::make_unique<PostgresOracleConnection>(address, user, password);
    sibling->enabledRole = enabledRole;
    sibling->rolePassword = rolePassword;
    sibling->settings = settings;
    sibling->setAgain();
    return sibling;
}

void PostgresOracleConnection::cancelRunning()
{
    link->cancelRunning();
}

QString PostgresOracleConnection::serverName() const
{
    return address.toString();
}

QString PostgresOracleConnection::sessionUser() const
{
    return link->sessionUser();
}

void PostgresOracleConnection::setRole(const QString &role, const QString &password)
{
    if (role.isEmpty()) {
        runStatement(*link, QStringLiteral("SET ROLE NONE"));
        enabledRole.clear();
        rolePassword.clear();
        return;
    }
    if (role.compare(roleName, Qt::CaseInsensitive) != 0)
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role.toUpper()));
    std::unique_ptr<db::Statement> check =
        link->prepare(QStringLiteral("SELECT CASE WHEN norva.verifica_senha_papel(:PAPEL, :SENHA) THEN 1 ELSE 0 END"));
    check->bind(QStringLiteral("PAPEL"), db::Variant(roleName));
    check->bind(QStringLiteral("SENHA"), db::Variant(password));
    const bool matches = check->step() && check->value(0).toNumber() != 0;
    check.reset();
    if (!matches)
        throw db::Error(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(roleName));
    runStatement(*link, QStringLiteral("SET ROLE norva_user"));
    enabledRole = roleName;
    rolePassword = password;
}

} // namespace server
