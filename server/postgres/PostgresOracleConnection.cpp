/*
 * Runs Oracle statements over one PostgreSQL server session. prepare first reopens a lost link,
 * then wraps the cached translation in an OracleStatement, which gets this object as its backend.
 * The role and settings in force are remembered here, so that setAgain can repeat them on a new
 * server session, after a lost link or in a sibling. openSession has to come before setAgain on
 * each new server session.
 */
#include "server/postgres/PostgresOracleConnection.h"

#include "server/postgres/RolePasswordProof.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "platform/db/postgres/PostgresStandby.h"
#include "server/OracleStatement.h"
#include "server/dialect/TranslationCache.h"
#include "server/dialect/RoutineTable.h"
#include "server/postgres/AdminStatements.h"
#include "server/postgres/PostgresOracleErrors.h"
#include "server/postgres/RolePasswordProof.h"

namespace server {

namespace {

// Upper case for the messages and the role routines' parameter. The SET ROLE text in setRole
// spells the same role in lower case, so the two must change together.
const QString roleName = QStringLiteral("NORVA_USER");

bool severalHosts(const db::PostgresAddress &address)
{
    return address.hosts().size() > 1;
}

// address, choosing among several hosts the one that takes writes.
db::PostgresAddress writableAddress(db::PostgresAddress address)
{
    // A single host keeps its address unchanged, so a lone standby still connects and openSession
    // can refuse it with a message that explains what to do.
    if (severalHosts(address))
        address.set(QStringLiteral("target_session_attrs"), QStringLiteral("read-write"));
    return address;
}

// address, choosing among several hosts a standby when one answers.
db::PostgresAddress readingAddress(db::PostgresAddress address)
{
    // libpq falls back to another host when no standby answers, so a sibling can still open on the
    // primary.
    if (severalHosts(address))
        address.set(QStringLiteral("target_session_attrs"), QStringLiteral("prefer-standby"));
    return address;
}

} // namespace

PostgresOracleConnection::PostgresOracleConnection(const db::PostgresAddress &address, const QString &user,
                                                   const QString &password)
    : PostgresOracleConnection(address, user, password, writableAddress(address), false)
{
}

// link is built from this->user, the folded member, not the parameter, so user must stay declared
// before link: " ABC " connects as "abc".
PostgresOracleConnection::PostgresOracleConnection(const db::PostgresAddress &address, const QString &user,
                                                   const QString &password, const db::PostgresAddress &sessionAddress,
                                                   bool forReading)
    // The suite's user names are unquoted Oracle names: PostgreSQL keeps such a role in lower case.
    : address(address), user(user.trimmed().toLower()), password(password),
      link(std::make_unique<db::PostgresConnection>(sessionAddress, this->user, password, postgresOracleWording())),
      forReading(forReading)
{
    openSession();
}

// Defined here because the header only forward-declares PostgresConnection, and destroying link
// needs the complete type.
PostgresOracleConnection::~PostgresOracleConnection() = default;

void PostgresOracleConnection::openSession()
{
    // Oracle's functions (orafce) before PostgreSQL's own of the same names.
    runStatement(*link, QStringLiteral("SET search_path TO oracle, public, pg_catalog"));
    // A server session just opened has no private tables yet: finding some means it serves
    // another client too, as a pooler in transaction mode does, and that client's rows would be
    // read as this session's.
    bool shared = false;
    {
        // to_regclass answers null for a missing table instead of failing. The block ends this
        // statement before the next one runs on the link.
        const std::unique_ptr<db::Statement> state = link->prepare(QStringLiteral(
            "SELECT CASE WHEN pg_catalog.pg_is_in_recovery() THEN 1 ELSE 0 END,"
            " CASE WHEN pg_catalog.to_regclass('pg_temp.norva_session') IS NULL THEN 0 ELSE 1 END"));
        state->step();
        onStandby = state->value(0).toNumber() != 0;
        shared = state->value(1).toNumber() != 0;
    }
    // This test must come before norva.abrir_sessao, which opens the private tables: after that
    // call they would be found in any session.
    if (shared)
        throw db::Error(sharedServerSessionText(), QStringLiteral("08P01"));
    if (onStandby && !forReading)
        throw db::Error(QStringLiteral("ORA-16000: database open for read-only access (o servidor PostgreSQL do endereço é "
                                       "uma réplica somente para leitura; a sessão do módulo precisa do servidor principal: "
                                       "inclua-o no endereço)"),
                        QStringLiteral("25006"));
    if (!onStandby)
        runStatement(*link, QStringLiteral("CALL norva.abrir_sessao()"));
}

void PostgresOracleConnection::restoreIfLost()
{
    if (!link->restoreIfLost())
        return;
    // The new server session is blank: it needs its search path and private tables before setAgain
    // calls the suite's routines.
    openSession();
    setAgain();
}

void PostgresOracleConnection::setAgain()
{
    // The role goes first, so the calls after it run with that role's privileges. All of them use
    // link, since prepare would come back into restoreIfLost.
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
    // The cast is made here because OracleBackend is a private base, which make_unique could not
    // convert to. A refused text throws before any driver statement exists.
    return std::make_unique<OracleStatement>(static_cast<OracleBackend &>(*this), cachedTranslation(sql, DialectTarget::Postgres));
}

std::unique_ptr<db::Statement> PostgresOracleConnection::prepareText(const QString &text, const Translation *)
{
    // The text is already PostgreSQL's, so it goes straight to the driver and the translation is
    // not needed.
    return link->prepare(text);
}

void PostgresOracleConnection::runAsUnit(int count, const std::function<void()> &run)
{
    // A single step is already a transaction of its own on PostgreSQL; from two steps on, a
    // failure in a later one must also undo the earlier ones.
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
    // Settings only accumulate: a block that sets just the company leaves an earlier nls true, and
    // one that sets just NLS leaves the earlier company. A newer company replaces the older.
    settings.nls = settings.nls || set.nls;
    if (set.company)
        settings.company = set.company;
}

bool PostgresOracleConnection::holdsUncommittedChanges() const
{
    return link->holdsUncommittedChanges();
}

std::unique_ptr<db::Connection> PostgresOracleConnection::openSibling()
{
    // Plain new, because make_unique cannot reach the private constructor.
    std::unique_ptr<PostgresOracleConnection> sibling(
        new PostgresOracleConnection(address, user, password, readingAddress(address), true));
    // Only where the address names another host can the primary read instead.
    if (sibling->onStandby && severalHosts(address)) {
        const db::StandbyState state = db::StandbyState::of(*sibling->link);
        const int bound = db::standbyLagBoundSeconds();
        if (state.tooFarBehind(bound)) {
            // With a bound of 10 seconds, say, a standby found too far behind is given up for the
            // host that takes writes, and the notice tells the caller so. The session still counts
            // as one for reading.
            sibling.reset(new PostgresOracleConnection(address, user, password, writableAddress(address), true));
            sibling->notice = db::readingOnPrimaryNotice(state, bound);
        }
    }
    // Copied only after the host is settled, since replacing the sibling above would lose them;
    // setAgain then applies them to its server session.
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

void PostgresOracleConnection::startTogether(const std::vector<db::Statement *> &statements)
{
    std::vector<db::Statement *> driverStatements;
    for (db::Statement *statement : statements) {
        auto *oracle = dynamic_cast<OracleStatement *>(statement);
        // Another type of statement becomes nullptr, so the driver's list keeps one entry per
        // statement, in the same order.
        driverStatements.push_back(oracle != nullptr ? oracle->driverStatement() : nullptr);
    }
    link->startTogether(driverStatements);
}

QString PostgresOracleConnection::serverName() const
{
    // The address as given, without the host choice added for this session.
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
        // Forgetting the role keeps a later reconnection from enabling it again.
        enabledRole.clear();
        rolePassword.clear();
        return;
    }
    if (role.compare(roleName, Qt::CaseInsensitive) != 0)
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role.toUpper()));
    // The password itself never travels: the server's challenge is answered (RolePasswordProof.h).
    const QString challenge =
        singleValue(*link, QStringLiteral("SELECT norva.desafio_papel(:PAPEL)"), {{QStringLiteral("PAPEL"), db::Variant(roleName)}})
            .toString();
    // An empty answer skips the server's check and ends in ORA-01979, as a wrong password does. In
    // the check itself, a null verdict falls to ELSE 0 and is refused too.
    const QString answer = roleChallengeAnswer(challenge, password);
    const bool matches =
        !answer.isEmpty()
        && singleValue(*link, QStringLiteral("SELECT CASE WHEN norva.verifica_resposta_papel(:PAPEL, :DESAFIO, :RESPOSTA) THEN 1 ELSE 0 END"),
                       {{QStringLiteral("PAPEL"), db::Variant(roleName)}, {QStringLiteral("DESAFIO"), db::Variant(challenge)},
                        {QStringLiteral("RESPOSTA"), db::Variant(answer)}})
                   .toNumber()
               != 0;
    if (!matches)
        throw db::Error(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(roleName));
    runStatement(*link, QStringLiteral("SET ROLE norva_user"));
    // Remembered only once SET ROLE has succeeded, so a failed attempt leaves the previously
    // enabled role as the one to restore.
    enabledRole = roleName;
    rolePassword = password;
}

} // namespace server
