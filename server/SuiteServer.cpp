/*
 * Offers one set of operations on a suite server, whether it is a directory of SQLite files or a
 * PostgreSQL database. Functions given a server name test it with isPostgresAddress and pass the
 * work to Server or to a PostgreSQL connection opened for that call. An application session takes
 * two steps, connectToServer and then enableSuiteRole, while connectAsTool does both for
 * command-line tools. A server filled with demo data is made in a fixed order: createSuiteServer
 * with Creation::Unfinished, addSuiteDemoData, finishSuiteServer. What lasts between calls is the
 * server itself and the credentials file written at creation, from which later calls take the
 * creating user and the role password.
 */
#include "server/SuiteServer.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresAddress.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/demo/DemoData.h"
#include "server/Passwords.h"
#include "server/Server.h"
#include "server/postgres/AdminStatements.h"
#include "server/postgres/DialectObjects.h"
#include "server/postgres/PostgresOracleConnection.h"
#include "server/demo/PostgresDemoData.h"
#include "server/postgres/PostgresSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace server {

namespace {

// The PostgreSQL catalogue queries below spell the same role in lower case inside their text, so a
// new name has to change there as well.
const QString roleName = QStringLiteral("NORVA_USER");

// A variable that is set but empty counts as absent, and the folder is then .config under the home
// directory.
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
    // A slash is replaced too, so a host given as a path stays one file name: "/var/run" becomes
    // "_var_run". An empty text gives the absent word instead, which keeps the three parts of the
    // name in place.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    return text.isEmpty() ? absent : QString(text).replace(unsafe, QStringLiteral("_"));
}

// True when the database already holds the suite's schemas.
bool holdsSuite(db::Connection &admin)
{
    // One of the three schemas is enough, so a database whose creation stopped after its schemas
    // were installed also counts as holding the suite.
    return singleValue(admin, QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_namespace"
                                             " WHERE nspname IN ('norva', 'norva_mat', 'norva_fis')"))
               .toNumber()
           > 0;
}

} // namespace

// For PostgreSQL the file is named from host, port and database, so each database of a server has
// its own. An address with none of them gives "local_5432_padrao.ini", and port 0 leads to the
// same file as an explicit 5432.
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

// Callers test the returned fields for emptiness to learn whether the passwords are on this
// computer.
Credentials readServerCredentials(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName))
        return Server::readCredentials(serverName);
    return readCredentialsFile(credentialsLocation(serverName));
}

// The session comes back without the suite's role, which the caller enables with enableSuiteRole.
// For a directory, the Server object is a temporary that ends with the return statement while the
// session lives on.
std::unique_ptr<db::Connection> connectToServer(const QString &serverName, const QString &user, const QString &password)
{
    if (db::isPostgresAddress(serverName))
        return std::make_unique<PostgresOracleConnection>(db::parsePostgresAddress(serverName), user, password);
    return Server::open(serverName).connect(user, password);
}

// The role is set through the concrete session class, found by dynamic_cast. A connection of any
// other class is refused with the error Oracle gives for an unknown role.
void enableSuiteRole(db::Connection &session, const QString &rolePassword)
{
    if (auto *postgres = dynamic_cast<PostgresOracleConnection *>(&session))
        postgres->setRole(roleName, rolePassword);
    else if (auto *embedded = dynamic_cast<OracleConnection *>(&session))
        embedded->setRole(roleName, rolePassword);
    else
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(roleName));
}

// The user is the one asked for, else the one in the credentials file, else NORVA.
std::unique_ptr<db::Connection> connectAsTool(const QString &serverName, const QString &user)
{
    const Credentials credentials = readServerCredentials(serverName);
    QString name = user.isEmpty() ? credentials.user : user;
    if (name.isEmpty())
        name = QStringLiteral("NORVA");
    std::unique_ptr<db::Connection> session;
    if (db::isPostgresAddress(serverName)) {
        // The stored password belongs to the creating user alone, so another name is tried with an
        // empty password and the PostgreSQL server decides whether to let it in. Case is ignored
        // because the name may come as typed, "norva" for "NORVA".
        const bool kept = name.compare(credentials.user, Qt::CaseInsensitive) == 0;
        session = connectToServer(serverName, name, kept ? credentials.password : QString());
        if (!credentials.rolePassword.isEmpty())
            enableSuiteRole(*session, credentials.rolePassword);
    } else {
        // An owner's session reaches everything without a role, so neither password is needed
        // here.
        session = Server::open(serverName).connectAsOwner(name);
    }
    // Runs last because the procedure is in the NORVA schema and the PostgreSQL session may have
    // gained its role just above.
    runStatement(*session, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
    return session;
}

// For PostgreSQL, the refusals come before the first change, so a refused call leaves the database
// as it was.
Credentials createSuiteServer(const QString &serverName, const QString &user, Creation creation)
{
    if (!db::isPostgresAddress(serverName))
        return Server::create(serverName, user, creation);
    const db::PostgresAddress address = db::parsePostgresAddress(serverName);
    db::PostgresConnection admin(address);
    // Tested before the plain existence check, which an unfinished creation would also meet and
    // which would then report a complete server. The mark is read only once the schemas are known
    // to be there.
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
    // The fields are user, user's password and role password, in that order; the role's is
    // generated with the larger size, 29 against 20.
    const Credentials credentials{user.toUpper(), generatePassword(20), generatePassword(29)};
    // Each step is all or nothing on its own; until the last, the server is marked as being made.
    installPostgresSchemas(admin, Creation::Unfinished);
    for (const QString &statement : postgresDialectObjects())
        runStatement(admin, statement);
    setPostgresRolePassword(admin, credentials.rolePassword);
    addPostgresUser(admin, credentials.user, credentials.password);
    // Written before the creation is marked as finished, so an exception here leaves a server
    // still marked as unfinished rather than a finished one whose generated passwords are lost.
    writeCredentialsFile(credentialsLocation(serverName), credentials);
    // With Creation::Unfinished the mark stays until the caller runs finishSuiteServer.
    if (creation == Creation::Finished)
        finishPostgresCreation(admin);
    return credentials;
}

// Tells presence, not readiness: a PostgreSQL database whose creation was interrupted after its
// schemas were installed also gives true.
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
    // The dialect objects are run again in full after the schemas, over those already there, so
    // each of their statements must bear being repeated.
    installPostgresSchemas(admin);
    for (const QString &statement : postgresDialectObjects())
        runStatement(admin, statement);
    // A server of an earlier version kept the role's password as a digest the challenge cannot
    // use: it is set again from the credentials made with the server, when they are here.
    const Credentials credentials = readServerCredentials(serverName);
    // A missing row and an empty column both read as null. A verifier already present is left
    // alone, so repeating the call does not set the role password again.
    if (!credentials.rolePassword.isEmpty()
        && singleValue(admin, QStringLiteral("SELECT verificador FROM norva.senha_papel WHERE papel = 'norva_user'")).isNull())
        setPostgresRolePassword(admin, credentials.rolePassword);
}

// Meant for the time between createSuiteServer with Creation::Unfinished and finishSuiteServer: a
// directory still marked as being created is refused by Server::open, hence openBeingCreated.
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

namespace {

// A user name as both servers take it: a letter, then letters without accents, digits or "_", at
// most 30 in all. Throws db::Error with a Portuguese message for any other.
QString checkedUserName(const QString &name)
{
    // One letter plus up to 29 more characters makes the limit of 30. Blanks around the name are
    // dropped and the result is upper case: " ana_1 " gives "ANA_1", while "1ana" is refused.
    // removeSuiteUser puts the name straight into SQL text, so allowing more characters here would
    // mean quoting it there.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,29}$"));
    if (!valid.match(name.trimmed()).hasMatch())
        throw db::Error(QStringLiteral("Nome de usuário inválido: \"%1\". Use até 30 letras sem acento, dígitos ou "
                                       "sublinhados, começando por uma letra.")
                            .arg(name));
    return name.trimmed().toUpper();
}

// The credentials the server was made with, which a new user's desk needs (the role password).
// Throws db::Error when they are not on this computer.
Credentials serverCredentials(const QString &serverName)
{
    const Credentials credentials = readServerCredentials(serverName);
    // The user is required along with the role password because addSuiteUser copies that user's
    // companies.
    if (credentials.user.isEmpty() || credentials.rolePassword.isEmpty())
        throw db::Error(QStringLiteral("As senhas do servidor %1 não estão neste computador (%2): cadastre os usuários "
                                       "onde o servidor foi criado.")
                            .arg(db::shownServerName(serverName), credentialsLocation(serverName)));
    return credentials;
}

QString existingUserText(const QString &user)
{
    return QStringLiteral("O usuário %1 já existe neste servidor: escolha outro nome, ou remova-o antes com norvadb user "
                          "remove.")
        .arg(user);
}

} // namespace

// The new user gets a password of its own, the shared role password and the same companies as the
// creating user. No credentials file is written here, so the caller must pass on the returned
// password.
Credentials addSuiteUser(const QString &serverName, const QString &name)
{
    const QString user = checkedUserName(name);
    const Credentials server = serverCredentials(serverName);
    const Credentials made{user, generatePassword(20), server.rolePassword};
    // The order matters: both[0], the new user, is used alone in the existence check below.
    const StatementParameters both{{QStringLiteral("NOVO"), db::Variant(user)}, {QStringLiteral("DONO"), db::Variant(server.user)}};
    // Copies the companies the creating user has at this moment; later changes to that user's list
    // do not reach the new one.
    const QString companies = QStringLiteral("INSERT INTO NORVA.USUARIO_EMPRESA(USUARIO, CODIGO_EMPRESA) SELECT :NOVO, "
                                             "CODIGO_EMPRESA FROM NORVA.USUARIO_EMPRESA WHERE USUARIO = :DONO");
    if (!db::isPostgresAddress(serverName)) {
        const Server embedded = Server::open(serverName);
        auto owner = embedded.connectAsOwner(server.user);
        // Must come before setUserPassword, which would replace the password of an existing user
        // instead of failing.
        if (singleValue(*owner, QStringLiteral("SELECT COUNT(*) FROM NORVA.USUARIO WHERE USUARIO = :NOVO"), {both[0]}).toNumber() > 0)
            throw db::Error(existingUserText(user));
        embedded.setUserPassword(user, made.password);
        runStatement(*owner, companies, both);
        return made;
    }
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    // Login roles are looked up in lower case, while the suite's own tables hold the name in upper
    // case.
    if (!singleValue(admin, QStringLiteral("SELECT rolname FROM pg_catalog.pg_roles WHERE rolname = :NOME"),
                     {{QStringLiteral("NOME"), user.toLower()}})
             .isNull())
        throw db::Error(QStringLiteral("O usuário %1 já existe neste servidor PostgreSQL, cujos usuários valem para todos os "
                                       "bancos: escolha outro nome, ou remova-o antes com norvadb user remove.")
                            .arg(user));
    // In one transaction, so a failure while copying the companies leaves no login behind without
    // them.
    inTransaction(admin, [&] {
        addPostgresUser(admin, user, made.password);
        runStatement(admin, companies, both); // unquoted names: the same on both servers
    });
    return made;
}

void removeSuiteUser(const QString &serverName, const QString &name)
{
    const QString user = checkedUserName(name);
    // Read without requiring them, unlike in addSuiteUser, since a removal needs no role password.
    const Credentials server = readServerCredentials(serverName);
    if (user == server.user)
        throw db::Error(QStringLiteral("%1 é o usuário com que o servidor foi criado e não pode ser removido.").arg(user));
    const StatementParameters named{{QStringLiteral("NOME"), db::Variant(user)}};
    const QString unknown = QStringLiteral("O usuário %1 não é um usuário deste servidor.").arg(user);
    if (!db::isPostgresAddress(serverName)) {
        auto owner = Server::open(serverName).connectAsOwner(server.user.isEmpty() ? QStringLiteral("NORVA") : server.user);
        if (singleValue(*owner, QStringLiteral("SELECT COUNT(*) FROM NORVA.USUARIO WHERE USUARIO = :NOME"), named).toNumber() == 0)
            throw db::Error(unknown);
        runStatement(*owner, QStringLiteral("BEGIN DELETE NORVA.USUARIO_EMPRESA WHERE USUARIO = :NOME; "
                                            "DELETE NORVA.USUARIO WHERE USUARIO = :NOME; END;"),
                     named);
        return;
    }
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    const StatementParameters login{{QStringLiteral("NOME"), db::Variant(user.toLower())}};
    // Membership of norva_user is what makes a login a user of the suite. A login outside that
    // role is refused here, before anything is deleted or dropped.
    if (singleValue(admin, QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_auth_members m WHERE m.roleid = 'norva_user'::regrole "
                                          "AND m.member::regrole::text = :NOME"),
                    login)
            .toNumber()
        == 0)
        throw db::Error(unknown);
    // PostgreSQL refuses to drop a role that still holds privileges, so the grants on this
    // database go first, and a failed drop brings back the rows and grants. REVOKE takes a
    // database name and not an expression, which is why the statement is built with format from
    // current_database().
    inTransaction(admin, [&] {
        runStatement(admin, QStringLiteral("DELETE FROM norva.usuario_empresa WHERE usuario = :NOME"), named);
        // The name was checked above: it needs no quoting inside the literal.
        runStatement(admin, QStringLiteral("DO $$ BEGIN EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM %I', "
                                           "current_database(), '%1'); END $$")
                                .arg(user.toLower()));
        // A login that no other database grants anything goes as a whole.
        const bool elsewhere =
            singleValue(admin, QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_database d, pg_catalog.aclexplode(d.datacl) a "
                                              "WHERE a.grantee = pg_catalog.to_regrole(:NOME) AND d.datname <> current_database()"),
                        login)
                .toNumber()
            > 0;
        // aclexplode gives one row per privilege: a login with CONNECT and TEMPORARY on one other
        // database counts 2 and is kept, and it is dropped when removed from the last database
        // that grants it something.
        if (!elsewhere)
            runStatement(admin, QStringLiteral("DROP ROLE \"%1\"").arg(user.toLower()));
    });
}

// The last step after createSuiteServer with Creation::Unfinished; a directory server does not
// open before it.
void finishSuiteServer(const QString &serverName)
{
    if (!db::isPostgresAddress(serverName)) {
        Server::finishCreation(serverName);
        return;
    }
    db::PostgresConnection admin(db::parsePostgresAddress(serverName));
    finishPostgresCreation(admin);
}

// Has to run before a connection is asked for under the driver name ORACLE. Sessions made this way
// still need enableSuiteRole, as connectToServer leaves the role off.
void registerDriver()
{
    db::Drivers::add(QStringLiteral("ORACLE"), [](const db::StringList &parameters) -> std::unique_ptr<db::Connection> {
        return connectToServer(parameters.value(QStringLiteral("SERVER NAME")), parameters.value(QStringLiteral("USER NAME")),
                               parameters.value(QStringLiteral("PASSWORD")));
    });
}

} // namespace server
