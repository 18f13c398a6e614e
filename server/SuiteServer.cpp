#include "server/SuiteServer.h"

#include "platform/db/Error.h"
#include "platform/db/PostgresAddress.h"
#include "platform/db/PostgresConnection.h"
#include "server/DemoData.h"
#include "server/Passwords.h"
#include "server/Server.h"
#include "server/postgres/AdminStatements.h"
#include "server/postgres/DialectObjects.h"
#include "server/postgres/PostgresOracleConnection.h"
#include "server/postgres/PostgresDemoData.h"
#include "server/postgres/PostgresSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace server {

namespace {

const QString roleName = QStringLiteral("NORVA_USER");

QString configurationFolder()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty())
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// A part of a file name: what is not a letter, a digit, a point or a hyphen becomes "_".
QString fileNamePart(const QString &text, const QString &absent)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    return text.isEmpty() ? absent : QString(text).replace(unsafe, QStringLiteral("_"));
}

// True when the database already holds the suite's schemas.
bool holdsSuite(db::Connection &admin)
{
    return singleValue(admin, QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_namespace"
                                             " WHERE nspname IN ('norva', 'norva_mat', 'norva_fis')"))
               .toNumber()
           > 0;
}

} // namespace

QString credentialsLocation(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName))
        return Server::credentialsFile(serverName);
    const db::PostgresAddress address = db::parsePostgresAddress(serverName);
    const QString name = fileNamePart(address.host, QStringLiteral("local")) + u'_'
                         + (address.port ? QString::number(address.port) : QStringLiteral("5432")) + u'_'
                         + fileNamePart(address.database, QStringLiteral("padrao"));
    return configurationFolder() + QStringLiteral("/norva/servidores/") + name + QStringLiteral(".ini");
}

Credentials readServerCredentials(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName))
        return Server::readCredentials(serverName);
    return readCredentialsFile(credentialsLocation(serverName));
}

std::unique_ptr<db::Connection> connectToServer(const QString &serverName, const QString &user, const QString &password)
{
    if (db::isPostgresAddress(serverName))
        return std::make_unique<PostgresOracleConnection>(db::parsePostgresAddress(serverName), user, password);
    return Server::open(serverName).connect(user, password);
}

void enableSuiteRole(db::Connection &session, const QString &rolePassword)
{
    if (auto *postgres = dynamic_cast<PostgresOracleConnection *>(&session))
        postgres->setRole(roleName, rolePassword);
    else if (auto *embedded = dynamic_cast<OracleConnection *>(&session))
        embedded->setRole(roleName, rolePassword);
    else
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(roleName));
}

std::unique_ptr<db::Connection> connectAsTool(const QString &serverName, const QString &user)
{
    const Credentials credentials = readServerCredentials(serverName);
    QString name = user.isEmpty() ? credentials.user : user;
    if (name.isEmpty())
        name = QStringLiteral("NORVA");
    std::unique_ptr<db::Connection> session;
    if (db::isPostgresAddress(serverName)) {
        const bool kept = name.compare(credentials.user, Qt::CaseInsensitive) == 0;
        session = connectToServer(serverName, name, kept ? credentials.password : QString());
        if (!credentials.rolePassword.isEmpty())
            enableSuiteRole(*session, credentials.rolePassword);
    } else {
        session = Server::open(serverName).connectAsOwner(name);
    }
    runStatement(*session, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
    return session;
}

Credentials createSuiteServer(const QString &serverName, const QString &user, Creation creation)
{
    if (!db::isPostgresAddress(serverName))
        return Server::create(serverName, user, creation);
    const db::PostgresAddress address = db::parsePostgresAddress(serverName);
    db::PostgresConnection admin(address);
    if (holdsSuite(admin) && postgresCreationUnfinished(admin))
        throw db::Error(QStringLiteral("A criação anterior do servidor em %1 não terminou (foi interrompida): apague o banco "
                                       "de dados, crie-o de novo vazio e rode norvadb create outra vez.")
                            .arg(address.toString()));
    if (holdsSuite(admin))
        throw db::Error(QStringLiteral("Já existe um servidor em %1.").arg(address.toString()));
    // Login roles belong to the whole PostgreSQL server: making the user again would give it a new
    // password and lock it out of every other database that kept the old one.
    if (!singleValue(admin, QStringLiteral("SELECT rolname FROM pg_catalog.pg_roles WHERE rolname = :NOME"),
                     {{QStringLiteral("NOME"), user.trimmed().toLower()}})
             .isNull())
        throw db::Error(QStringLiteral("O usuário %1 já existe neste servidor PostgreSQL, cujos usuários valem para todos "
                                       "os bancos: criá-lo de novo trocaria a senha que os outros bancos usam. Escolha "
                                       "outro nome com --user.")
                            .arg(user.trimmed().toUpper()));
    const Credentials credentials{user.toUpper(), generatePassword(20), generatePassword(29)};
    // Each step is all or nothing on its own; until the last, the server is marked as being made.
    installPostgresSchemas(admin, Creation::Unfinished);
    for (const QString &statement : postgresDialectObjects())
        runStatement(admin, statement);
    setPostgresRolePassword(admin, credentials.rolePassword);
    addPostgresUser(admin, credentials.user, credentials.password);
    writeCredentialsFile(credentialsLocation(serverName), credentials);
    if (creation == Creation::Finished)
        finishPostgresCreation(admin);
    return credentials;
}

bool suiteServerExists(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName))
        return QFileInfo::exists(QDir(serverName).filePath(QStringLiteral("server.ini")));
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    return holdsSuite(admin);
}

void completeSuiteServer(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName)) {
        Server::complete(serverName);
        return;
    }
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    installPostgresSchemas(admin);
    for (const QString &statement : postgresDialectObjects())
        runStatement(admin, statement);
    // A server of an earlier version kept the role's password as a digest the challenge cannot
    // use: it is set again from the credentials made with the server, when they are here.
    const Credentials credentials = readServerCredentials(serverName);
    if (!credentials.rolePassword.isEmpty()
        && singleValue(admin, QStringLiteral("SELECT verificador FROM norva.senha_papel WHERE papel = 'norva_user'")).isNull())
        setPostgresRolePassword(admin, credentials.rolePassword);
}

void addSuiteDemoData(const QString &serverName, const Credentials &credentials, quint32 seed, const QDate &lastDay,
                      const std::function<void(int percent)> &progress, int materials, int years)
{
    if (!db::isPostgresAddress(serverName)) {
        auto session = Server::openBeingCreated(serverName).connectAsOwner(credentials.user);
        addDemoData(session->handle(), seed, credentials.user, lastDay, progress, materials, years);
        return;
    }
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    addPostgresDemoData(admin, seed, credentials.user, lastDay, progress, materials, years);
}

void finishSuiteServer(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName)) {
        Server::finishCreation(serverName);
        return;
    }
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    finishPostgresCreation(admin);
}

void registerDriver()
{
    db::Drivers::add(QStringLiteral("ORACLE"), [](const db::StringList &parameters) -> std::unique_ptr<db::Connection> {
        return connectToServer(parameters.value(QStringLiteral("SERVER NAME")), parameters.value(QStringLiteral("USER NAME")),
                               parameters.value(QStringLiteral("PASSWORD")));
    });
}

} // namespace server
