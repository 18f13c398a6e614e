#include "server/Server.h"

#include "platform/db/Error.h"
#include "server/sqlite/DialectFunctions.h"
#include "server/sqlite/OracleErrors.h"
#include "server/Passwords.h"
#include "server/Schema.h"
#include "server/dialect/SqlLiteral.h"
#include "server/sqlite/SqliteConnection.h"
#include "server/sql/SqlResource.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace server {

namespace {

const QString roleName = QStringLiteral("NORVA_USER");

// A plain SQLite session with the server's schema files attached, for the server's own upkeep. It has
// the functions the schemas' expression indexes call, so it may write any table.
SqliteDatabaseHandle attachSchemas(const QString &directory)
{
    SqliteDatabaseHandle database = openSqliteDatabase(QStringLiteral(":memory:"));
    registerDeterministicDialectFunctions(database.get());
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index) {
        const QString path = QDir(directory).filePath(QString::fromLatin1(schemas[index].fileName));
        const QByteArray sql =
            QStringLiteral("ATTACH DATABASE %1 AS %2").arg(stringLiteral(path), QString::fromLatin1(schemas[index].name)).toUtf8();
        executeSqlite(database.get(), sql);
    }
    return database;
}

// True when the schema NORVA_MAT of database (attached) holds a table named name.
bool hasMaterialsTable(sqlite3 *database, const char *name)
{
    sqlite3_stmt *prepared = nullptr;
    sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM NORVA_MAT.sqlite_master WHERE type = 'table' AND name = ?1", -1,
                       &prepared, nullptr);
    SqliteStatementHandle lookup(prepared);
    sqlite3_bind_text(prepared, 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(prepared) == SQLITE_ROW && sqlite3_column_int(prepared, 0) > 0;
}

// Runs the DDL of every schema on database (schemas attached) in one write transaction, and fills
// the kept month-end balances from the movements when this run made their table: a server made by
// an earlier version gets them with the movements it holds, and no movement is written in
// between; the same for the trigrams of the material names. All or nothing; throws db::Error with the storage's message.
void installSchemas(sqlite3 *database)
{
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    executeSqlite(database, "BEGIN IMMEDIATE");
    try {
        const bool keptBefore = hasMaterialsTable(database, "SALDO_MENSAL");
        const bool trigramsBefore = hasMaterialsTable(database, "MATERIAL_NOME_TRECHOS");
        for (int index = 0; index < count; ++index)
            executeSqlite(database, schemas[index].tables);
        if (!keptBefore)
            executeSqlite(database, sqlStatement(QStringLiteral("sqlite/saldo_mensal_preenche.sql")).toUtf8());
        if (!trigramsBefore)
            executeSqlite(database, sqlStatement(QStringLiteral("sqlite/material_nome_trechos_preenche.sql")).toUtf8());
        executeSqlite(database, "COMMIT");
    } catch (...) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Adds to the schema files of directory what the schemas define and they lack (the indexes, tables
// and triggers a server made by an earlier version has not), keeping every row. Building an index
// or the kept balances over many rows takes a while, once. A missing schema file is not made
// (opening a session reports it); a failure (a file locked for longer than the busy timeout, a
// full disk) leaves the server as it was and the next opening tries again.
void completeSchemas(const QString &directory)
{
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index)
        if (!QFileInfo::exists(QDir(directory).filePath(QString::fromLatin1(schemas[index].fileName))))
            return;
    try {
        SqliteDatabaseHandle database = attachSchemas(directory);
        installSchemas(database.get());
    } catch (const db::Error &) {
    }
}

// A digest of a password no one knows, of today's kind: a login for a user who does not exist checks
// the password against it.
const PasswordDigest &unknownUserDigest()
{
    static const PasswordDigest digest = PasswordDigest::make(QStringLiteral("norva-usuario-inexistente"));
    return digest;
}

// Binds digest to ?2 (salt), ?3 (hash) and ?4 (PBKDF2 round count) of prepared. SAL is NOT NULL:
// an Argon2id digest's empty salt is a zero-length blob, never NULL.
void bindDigest(sqlite3_stmt *prepared, const PasswordDigest &digest)
{
    sqlite3_bind_zeroblob(prepared, 2, 0);
    if (!digest.salt.isEmpty())
        sqlite3_bind_blob(prepared, 2, digest.salt.constData(), int(digest.salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(prepared, 3, digest.hash.constData(), int(digest.hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(prepared, 4, digest.iterations);
}

// Stores digest as user's password in NORVA.USUARIO of database (schemas attached), adding the
// user when absent. Throws db::Error with the storage's message when it cannot.
void storeUserDigest(sqlite3 *database, const QByteArray &user, const PasswordDigest &digest)
{
    sqlite3_stmt *prepared = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT OR REPLACE INTO NORVA.USUARIO(USUARIO, SAL, SENHA_HASH, ITERACOES) VALUES (?1, ?2, ?3, ?4)",
                       -1, &prepared, nullptr);
    SqliteStatementHandle statement(prepared);
    sqlite3_bind_text(prepared, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    bindDigest(prepared, digest);
    if (sqlite3_step(prepared) != SQLITE_DONE)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(database)));
}

// Replaces user's digest by digest, but only while the stored one is still previous: a password
// set in the meantime is kept. A failure to write is not an error: previous stays valid and the
// next login tries again.
void upgradeUserDigest(sqlite3 *database, const QByteArray &user, const PasswordDigest &previous, const PasswordDigest &digest)
{
    sqlite3_stmt *prepared = nullptr;
    sqlite3_prepare_v2(database,
                       "UPDATE NORVA.USUARIO SET SAL = ?2, SENHA_HASH = ?3, ITERACOES = ?4 WHERE USUARIO = ?1 AND SENHA_HASH = ?5",
                       -1, &prepared, nullptr);
    SqliteStatementHandle statement(prepared);
    sqlite3_bind_text(prepared, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    bindDigest(prepared, digest);
    sqlite3_bind_blob(prepared, 5, previous.hash.constData(), int(previous.hash.size()), SQLITE_TRANSIENT);
    sqlite3_step(prepared);
}

// The role's digest in the server settings: salt and hash in hex (an Argon2id string holds commas,
// which the settings file would read back as a list), and the PBKDF2 round count (0 for Argon2id).
void writeRoleDigest(QSettings &settings, const PasswordDigest &digest)
{
    settings.setValue(QStringLiteral("role/salt"), digest.salt.toHex());
    settings.setValue(QStringLiteral("role/hash"), digest.hash.toHex());
    settings.setValue(QStringLiteral("role/iterations"), digest.iterations);
}

PasswordDigest readRoleDigest(const QSettings &settings)
{
    return {QByteArray::fromHex(settings.value(QStringLiteral("role/salt")).toByteArray()),
            QByteArray::fromHex(settings.value(QStringLiteral("role/hash")).toByteArray()),
            settings.value(QStringLiteral("role/iterations")).toInt()};
}

} // namespace

QString Server::credentialsFile(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("credentials.ini"));
}

QString Server::settingsFile() const
{
    return QDir(folder).filePath(QStringLiteral("server.ini"));
}

void Server::complete(const QString &directory)
{
    const QString absolute = QDir(directory).absolutePath();
    if (!QFileInfo::exists(QDir(absolute).filePath(QStringLiteral("server.ini"))))
        throw db::Error(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    SqliteDatabaseHandle database = attachSchemas(absolute);
    installSchemas(database.get());
}

Server Server::open(const QString &directory)
{
    const QString absolute = QDir(directory).absolutePath();
    if (!QFileInfo::exists(QDir(absolute).filePath(QStringLiteral("server.ini"))))
        throw db::Error(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    completeSchemas(absolute);
    return Server(absolute);
}

Credentials Server::create(const QString &directory, const QString &user)
{
    QDir().mkpath(directory);
    Server server(QDir(directory).absolutePath());
    if (QFileInfo::exists(server.settingsFile()))
        throw db::Error(QStringLiteral("Já existe um servidor em %1.").arg(server.folder));
    {
        SqliteDatabaseHandle database = attachSchemas(server.folder);
        int count = 0;
        const SchemaFile *schemas = schemaFiles(count);
        for (int index = 0; index < count; ++index)
            executeSqlite(database.get(), QByteArray("PRAGMA ").append(schemas[index].name).append(".journal_mode = WAL"));
        installSchemas(database.get());
        for (int index = 0; index < count; ++index)
            makeOwnerOnly(QDir(server.folder).filePath(QString::fromLatin1(schemas[index].fileName)));
    }
    Credentials credentials{user.toUpper(), generatePassword(20), generatePassword(29)};
    createOwnerOnlyFile(server.settingsFile());
    {
        QSettings settings(server.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("role/name"), roleName);
        writeRoleDigest(settings, PasswordDigest::make(credentials.rolePassword));
        settings.setValue(QStringLiteral("clock/offset_hours"), 0.0);
    }
    makeOwnerOnly(server.settingsFile());
    server.setUserPassword(credentials.user, credentials.password);
    writeCredentialsFile(credentialsFile(server.folder), credentials);
    return credentials;
}

Credentials Server::readCredentials(const QString &directory)
{
    return readCredentialsFile(credentialsFile(directory));
}

void Server::setUserPassword(const QString &user, const QString &password) const
{
    SqliteDatabaseHandle database = attachSchemas(folder);
    storeUserDigest(database.get(), user.toUpper().toUtf8(), PasswordDigest::make(password));
}

void Server::setClockOffsetHours(double hours) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("clock/offset_hours"), hours);
}

double Server::clockOffsetHours() const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("clock/offset_hours"), 0.0).toDouble();
}

bool Server::checkRole(const QString &role, const QString &password, QString &error) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    if (role != settings.value(QStringLiteral("role/name")).toString()) {
        error = QStringLiteral("ORA-01919: role '%1' does not exist").arg(role);
        return false;
    }
    const PasswordDigest digest = readRoleDigest(settings);
    if (!digest.matches(password)) {
        error = QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role);
        return false;
    }
    if (digest.needsRehash()) {
        writeRoleDigest(settings, PasswordDigest::make(password));
        settings.sync();
        makeOwnerOnly(settingsFile());
    }
    return true;
}

std::unique_ptr<OracleConnection> Server::openSession(const QString &user, OracleConnection::Rights rights) const
{
    const Server copy = *this;
    return std::make_unique<OracleConnection>(
        folder, user, clockOffsetHours(),
        [copy](const QString &role, const QString &password, QString &error) { return copy.checkRole(role, password, error); },
        rights);
}

std::unique_ptr<OracleConnection> Server::connectAsOwner(const QString &user) const
{
    return openSession(user, OracleConnection::Rights::Owner);
}

std::unique_ptr<OracleConnection> Server::connect(const QString &user, const QString &password) const
{
    const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
    SqliteDatabaseHandle database = attachSchemas(folder);
    const QByteArray name = user.trimmed().toUpper().toUtf8();
    PasswordDigest digest;
    {
        sqlite3_stmt *prepared = nullptr;
        sqlite3_prepare_v2(database.get(), "SELECT SAL, SENHA_HASH, ITERACOES FROM NORVA.USUARIO WHERE USUARIO = ?1", -1,
                           &prepared, nullptr);
        SqliteStatementHandle statement(prepared);
        sqlite3_bind_text(prepared, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int stepped = sqlite3_step(prepared);
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
            throw db::Error(oracleErrorText(stepped, QString::fromUtf8(sqlite3_errmsg(database.get()))));
        if (stepped != SQLITE_ROW) {
            // The same work as a wrong password, so that the time taken tells no one which users exist.
            unknownUserDigest().matches(password);
            throw db::Error(denied);
        }
        digest = {QByteArray(static_cast<const char *>(sqlite3_column_blob(prepared, 0)), sqlite3_column_bytes(prepared, 0)),
                  QByteArray(static_cast<const char *>(sqlite3_column_blob(prepared, 1)), sqlite3_column_bytes(prepared, 1)),
                  sqlite3_column_int(prepared, 2)};
    }
    if (!digest.matches(password))
        throw db::Error(denied);
    // An old kind of digest is replaced now that the password is known.
    if (digest.needsRehash())
        upgradeUserDigest(database.get(), name, digest, PasswordDigest::make(password));
    return openSession(user.trimmed(), OracleConnection::Rights::ThroughRole);
}

QStringList Server::integrityProblems(const QString &directory)
{
    QStringList problems;
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index) {
        const QString fileName = QString::fromLatin1(schemas[index].fileName);
        const QString path = QDir(directory).filePath(fileName);
        if (!QFileInfo::exists(path)) {
            problems << QStringLiteral("%1: o arquivo não existe").arg(fileName);
            continue;
        }
        sqlite3 *opened = nullptr;
        const QByteArray file = path.toUtf8();
        const int openedCode = sqlite3_open_v2(file.constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
        SqliteDatabaseHandle database(opened);
        if (openedCode == SQLITE_OK)
            registerDeterministicDialectFunctions(opened); // the expression indexes call them
        sqlite3_stmt *prepared = nullptr;
        if (openedCode != SQLITE_OK
            || sqlite3_prepare_v2(opened, "PRAGMA integrity_check", -1, &prepared, nullptr) != SQLITE_OK) {
            problems << QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(sqlite3_errmsg(opened)));
            continue;
        }
        SqliteStatementHandle statement(prepared);
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0)));
            if (line != u"ok")
                problems << QStringLiteral("%1: %2").arg(fileName, line);
        }
        if (stepped != SQLITE_DONE)
            problems << QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(sqlite3_errmsg(opened)));
    }
    return problems;
}

std::unique_ptr<OracleConnection> createServer(const QString &directory, const QString &user, QString *password)
{
    const Credentials credentials = Server::create(directory, user);
    if (password)
        *password = credentials.password;
    auto connection = Server::open(directory).connect(credentials.user, credentials.password);
    connection->setRole(QStringLiteral("NORVA_USER"), credentials.rolePassword);
    connection->state().nls = NlsSettings::brazilian();
    return connection;
}

} // namespace server
