/*
 * Opens and prepares the host's server connection, then passes session details to the module
 * through rows of a table. The constructor settles the server, the user and the passwords, in that
 * order because each choice depends on the one before, then connects, enables the role and sets
 * the session's language parameters and company. The hand-over methods use that same connection,
 * so they see the session as prepared.
 */
#include "host/HostSession.h"

#include "data/DeploymentSettings.h"
#include "platform/db/Error.h"
#include "server/ConnectionMessages.h"
#include "server/SuiteServer.h"
#include "server/postgres/AdminStatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString HostSession::defaultServerDirectory()
{
    const QString named = qEnvironmentVariable("NORVA_SERVER");
    if (!named.isEmpty())
        return named;
    const QString configured = DeploymentSettings::load().serverName;
    if (!configured.isEmpty())
        return configured;
    // The checkout's demo server beside the build folder; installed, the user's own, as the
    // launcher makes it.
    const QString checkout = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../demo/server"));
    // The checkout counts only if its server.ini exists; the last fallback is returned without
    // looking whether it is there.
    if (QFileInfo::exists(checkout + QStringLiteral("/server.ini")))
        return checkout;
    const QString data = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    return data + QStringLiteral("/norva/servidor-demo");
}

HostSession::HostSession(const HostOptions &options)
    : serverName(options.serverName.isEmpty() ? defaultServerDirectory() : options.serverName)
{
    try {
        // The server's own credentials (where it was created), else the desk's settings file.
        const server::Credentials credentials = server::readServerCredentials(serverName);
        const DeploymentSettings desk = DeploymentSettings::load();
        // A desk's settings name its person: they win over the server's own user when they are for
        // this server (or name none).
        const bool deskOfThisServer = !desk.userName.isEmpty() && (desk.serverName.isEmpty() || desk.serverName == serverName);
        // An explicit user wins. Otherwise the desk's user is taken if the settings fit this
        // server or the credentials name nobody, else the credentials' user.
        QString user = options.user;
        if (user.isEmpty())
            user = deskOfThisServer || credentials.user.isEmpty() ? desk.userName : credentials.user;
        // The environment's password goes with whichever user was chosen. A stored one is used
        // only when its own user matches, ignoring case, so one account's password is not tried
        // for another.
        QString password = qEnvironmentVariable("NORVA_HOST_PASSWORD");
        if (password.isEmpty() && user.compare(credentials.user, Qt::CaseInsensitive) == 0)
            password = credentials.password;
        if (password.isEmpty() && user.compare(desk.userName, Qt::CaseInsensitive) == 0)
            password = desk.password;
        // Here the server's credentials come before the desk's settings, the reverse of the user's
        // choice. When both are empty the role step is skipped.
        const QString rolePassword = credentials.rolePassword.isEmpty() ? desk.rolePassword : credentials.rolePassword;
        session = server::connectToServer(serverName, user, password);
        if (!rolePassword.isEmpty())
            server::enableSuiteRole(*session, rolePassword);
        // A database without the suite fails here first.
        server::runStatement(*session, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
    } catch (const db::Error &error) {
        throw db::Error(server::connectionFailureText(serverName, error.message()));
    }
    // Outside the try block, so a failure to set the company reaches the caller as thrown, not
    // reworded as a connection failure.
    server::runStatement(*session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"),
        {{QStringLiteral("empresa"), db::Variant(double(options.company))}});
}

// Inserts nine rows and removes none first. The position runs from 1 for "*BDE*SERVER NAME" to 9
// for "*BDE*DEFAULT COMPANY"; the returned keys lack the "*BDE*" prefix.
QStringList HostSession::writeHandOver(const HostOptions &options)
{
    const QList<QPair<QString, QString>> parameters = {
        {QStringLiteral("SERVER NAME"), serverName},
        {QStringLiteral("USER NAME"), session->sessionUser()},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("ENABLE INTEGERS"), QStringLiteral("FALSE")},
        {QStringLiteral("ROWSET SIZE"), QStringLiteral("20")},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
    };
    QStringList keys;
    int position = 1;
    for (const auto &parameter : parameters) {
        server::runStatement(*session, QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values (:name, :valor, :posicao)"),
            {{QStringLiteral("name"), db::Variant(QStringLiteral("*BDE*") + parameter.first)},
             {QStringLiteral("valor"), db::Variant(parameter.second)},
             {QStringLiteral("posicao"), db::Variant(double(position++))}});
        keys << parameter.first;
    }
    return keys;
}

// Counts by the prefix that writeHandOver() puts on each name; in LIKE the asterisks are plain
// characters and only the percent sign matches freely.
int HostSession::handOverRowsLeft()
{
    std::unique_ptr<db::Statement> statement =
        session->prepare(QStringLiteral("select count(*) from norva.norva_session where name like '*BDE*%'"));
    return statement->step() ? int(statement->value(0).toNumber()) : 0;
}
