#include "server/Server.h"

#include "platform/db/Error.h"
#include "server/sqlite/DialectFunctions.h"
#include "server/sqlite/OracleErrors.h"
#include "server/Passwords.h"
#include "server/Schema.h"
#include "server/sqlite/SchemaFiles.h"
#include "server/sqlite/SqliteConnection.h"
#include "server/SqlResource.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace server {

namespace {

const QString roleName = QStringLiteral("NORVA_USER");

// A plain SQLite session with the server's schema files attached, for the server's own upkeep. It has
// the functions the schemas' expression indexes call, so it may write any table. Only the creation
// of a server (mode Creating) makes its files; throws db::Error when a file is missing or unusable.
SqliteDatabaseHandle attachSchemas(const QString &directory, SchemaAttach mode = SchemaAttach::Existing)
{
    SqliteDatabaseHandle database = openSqliteDatabase(QStringLiteral(":memory:"));
    registerDeterministicDialectFunctions(database.get());
    attachSchemaFiles(database.get(), directory, mode);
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

// True when the kept-balance triggers of database (schemas attached) place a movement by its date
// as it was written, before dates held whole seconds: they are made again, and the dates mended.
bool keptTriggersBeforeWholeSeconds(sqlite3 *database)
{
    sqlite3_stmt *prepared = nullptr;
    sqlite3_prepare_v2(database,
                       "SELECT COUNT(*) FROM NORVA_MAT.sqlite_master WHERE type = 'trigger' AND name = "
                       "'MOVIMENTO_ESTOQUE_SALDO_ALTERA' AND sql NOT LIKE '%86400%'",
                       -1, &prepared, nullptr);
    SqliteStatementHandle lookup(prepared);
    return sqlite3_step(prepared) == SQLITE_ROW && sqlite3_column_int(prepared, 0) > 0;
}

// Rounds the stored movement dates to whole seconds and, when some date had a fraction, makes the
// kept month-end balances again from the movements: the earlier triggers may have placed such a
// movement in another month than the rest of the server did.
void mendFractionalDates(sqlite3 *database)
{
    executeSqlite(database, "UPDATE NORVA_MAT.MOVIMENTO_ESTOQUE SET DATA = round(DATA * 86400) / 86400.0 "
                            "WHERE DATA <> round(DATA * 86400) / 86400.0");
    if (sqlite3_changes(database) == 0)
        return;
    executeSqlite(database, "DELETE FROM NORVA_MAT.SALDO_MENSAL");
    executeSqlite(database, sqlStatement(QStringLiteral("sqlite/saldo_mensal_preenche.sql")).toUtf8());
}

// Runs the DDL of every schema on database (schemas attached) in one write transaction, and fills
// the kept month-end balances from the movements when this run made their table: a server made by
// an earlier version gets them with the movements it holds, and no movement is written in
// between; the same for the trigrams of the material names. A server whose dates may hold
// fractions of a second gets its triggers made again and its dates mended. All or nothing; throws
// db::Error with the storage's message.
void installSchemas(sqlite3 *database)
{
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    executeSqlite(database, "BEGIN IMMEDIATE");
    try {
        const bool keptBefore = hasMaterialsTable(database, "SALDO_MENSAL");
        const bool trigramsBefore = hasMaterialsTable(database, "MATERIAL_NOME_TRECHOS");
        const bool fractionalDates = keptTriggersBeforeWholeSeconds(database);
        if (fractionalDates)
            executeSqlite(database, "DROP TRIGGER NORVA_MAT.MOVIMENTO_ESTOQUE_SALDO_INCLUI; "
                                    "DROP TRIGGER NORVA_MAT.MOVIMENTO_ESTOQUE_SALDO_EXCLUI; "
                                    "DROP TRIGGER NORVA_MAT.MOVIMENTO_ESTOQUE_SALDO_ALTERA");
        for (int index = 0; index < count; ++index)
            executeSqlite(database, schemas[index].tables);
        if (!keptBefore)
            executeSqlite(database, sqlStatement(QStringLiteral("sqlite/saldo_mensal_preenche.sql")).toUtf8());
        else if (fractionalDates)
            mendFractionalDates(database);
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
// or the kept balances over many rows takes a while, once. A missing or unusable schema file is not
// made (opening a session reports it); a failure (a file locked for longer than the busy timeout, a
// full disk) leaves the server as it was and the next opening tries again.
void completeSchemas(const QString &directory)
{
    try {
        SqliteDatabaseHandle database = attachSchemas(directory);
        installSchemas(database.get());
    } catch (const db::Error &) {
    }
}

// The file that marks a server whose creation has not finished.
QString creationMarker(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("criacao-incompleta"));
}

// The files a server's creation makes in its folder: a creation that did not finish leaves some.
QStringList serverFileNames()
{
    QStringList names{QStringLiteral("server.ini"), QStringLiteral("credentials.ini")};
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index)
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            names << QString::fromLatin1(schemas[index].fileName) + QLatin1String(suffix);
    return names;
}

// Makes the server folder and every file in it its owner's only.
void keepPrivate(const QString &directory)
{
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString &name : serverFileNames())
        if (QFileInfo::exists(QDir(directory).filePath(name)))
            makeOwnerOnly(QDir(directory).filePath(name));
}

// What SQLite found wrong with an opened file, in Portuguese when it is damaged or no database,
// with SQLite's words after.
QString storageProblem(sqlite3 *database)
{
    const QString reason = QString::fromUtf8(sqlite3_errmsg(database));
    const int kind = sqlite3_errcode(database) & 0xff;
    if (kind == SQLITE_NOTADB)
        return QStringLiteral("não é um arquivo de banco de dados do servidor: está danificado ou foi trocado (%1)").arg(reason);
    if (kind == SQLITE_CORRUPT)
        return QStringLiteral("o arquivo está danificado (%1)").arg(reason);
    return reason;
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
    keepPrivate(absolute);
}

Server Server::open(const QString &directory)
{
    const QString absolute = QDir(directory).absolutePath();
    if (!QFileInfo::exists(QDir(absolute).filePath(QStringLiteral("server.ini"))))
        throw db::Error(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    if (QFileInfo::exists(creationMarker(absolute)))
        throw db::Error(QStringLiteral("A criação do servidor em %1 não terminou (foi interrompida): crie o servidor de "
                                       "novo com norvadb create.")
                            .arg(QDir::toNativeSeparators(absolute)));
    completeSchemas(absolute);
    return Server(absolute);
}

Server Server::openBeingCreated(const QString &directory)
{
    return Server(QDir(directory).absolutePath());
}

void Server::finishCreation(const QString &directory)
{
    const QString marker = creationMarker(QDir(directory).absolutePath());
    if (QFileInfo::exists(marker) && !QFile::remove(marker))
        throw db::Error(QStringLiteral("Não foi possível concluir a criação do servidor em %1: o arquivo %2 não pôde "
                                       "ser removido.")
                            .arg(QDir::toNativeSeparators(directory), marker));
}

Credentials Server::create(const QString &directory, const QString &user, Creation creation)
{
    QDir().mkpath(directory);
    Server server(QDir(directory).absolutePath());
    const QString marker = creationMarker(server.folder);
    if (QFileInfo::exists(marker)) {
        // What a creation that did not finish left: none of it holds anything of a user's.
        for (const QString &name : serverFileNames())
            QFile::remove(QDir(server.folder).filePath(name));
    } else if (QFileInfo::exists(server.settingsFile())) {
        throw db::Error(QStringLiteral("Já existe um servidor em %1.").arg(server.folder));
    }
    QFile::setPermissions(server.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    createOwnerOnlyFile(marker);
    {
        SqliteDatabaseHandle database = attachSchemas(server.folder, SchemaAttach::Creating);
        int count = 0;
        const SchemaFile *schemas = schemaFiles(count);
        for (int index = 0; index < count; ++index)
            executeSqlite(database.get(), QByteArray("PRAGMA ").append(schemas[index].name).append(".journal_mode = WAL"));
        installSchemas(database.get());
        keepPrivate(server.folder);
    }
    Credentials credentials{user.toUpper(), generatePassword(20), generatePassword(29)};
    createOwnerOnlyFile(server.settingsFile());
    {
        QSettings settings(server.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("role/name"), roleName);
        writeRoleDigest(settings, PasswordDigest::make(credentials.rolePassword));
        settings.setValue(QStringLiteral("clock/offset_hours"), 0.0);
    }
    server.setUserPassword(credentials.user, credentials.password);
    writeCredentialsFile(credentialsFile(server.folder), credentials);
    keepPrivate(server.folder);
    if (creation == Creation::Finished)
        finishCreation(server.folder);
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
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("clock/offset_hours"), hours);
    }
    makeOwnerOnly(settingsFile());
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
            absentUserDigest().matches(password);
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
    if (QFileInfo::exists(creationMarker(directory)))
        problems << QStringLiteral("A criação do servidor não terminou (foi interrompida): crie o servidor de novo com "
                                   "norvadb create.");
    for (int index = 0; index < count; ++index) {
        const QString fileName = QString::fromLatin1(schemas[index].fileName);
        const QString path = QDir(directory).filePath(fileName);
        if (const QString problem = schemaFileProblem(directory, fileName); !problem.isEmpty()) {
            problems << problem;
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
            problems << QStringLiteral("%1: %2").arg(fileName, storageProblem(opened));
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
            problems << QStringLiteral("%1: %2").arg(fileName, storageProblem(opened));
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
