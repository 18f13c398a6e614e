#include "data/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTextStream>

namespace {

// The KEY=VALUE lines of the settings file outside any section or in [General], each value taken
// whole as written: a password may hold commas, semicolons and blanks inside (Qt's INI reader would
// cut it at a semicolon and split it at commas). A value wrapped in double quotes loses them, with
// \" and \\ inside read as " and \. Lines starting with ; or # are comments.
QHash<QString, QString> readSettingsFile(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    bool inGeneral = true;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGeneral = line.compare(QLatin1String("[General]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGeneral || equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
            QString unquoted;
            for (qsizetype index = 1; index + 1 < value.size(); ++index) {
                if (value[index] == QLatin1Char('\\') && index + 2 < value.size())
                    ++index;
                unquoted += value[index];
            }
            value = unquoted;
        }
        values.insert(line.left(equals).trimmed(), value);
    }
    return values;
}

// A switch's value: on for 1, true, sim, yes or on, whatever the case.
bool switchedOn(const QString &value)
{
    static const QStringList on{QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("sim"), QStringLiteral("yes"), QStringLiteral("on")};
    return on.contains(value.trimmed(), Qt::CaseInsensitive);
}

} // namespace

QString DeploymentSettings::machineSettingsFilePath()
{
    const QString named = qEnvironmentVariable("NORVA_MACHINE_SETTINGS");
    return named.isEmpty() ? QStringLiteral("/etc/norva/estoque.ini") : named;
}

QString DeploymentSettings::settingsFilePath()
{
    const QString named = qEnvironmentVariable("NORVA_SETTINGS");
    if (!named.isEmpty())
        return named;
    const QString own = QDir::homePath() + QStringLiteral("/.config/norva/estoque.ini");
    if (!QFileInfo::exists(own) && QFileInfo(machineSettingsFilePath()).isFile())
        return machineSettingsFilePath();
    return own;
}

namespace {

// What of the settings file may be read: its connection settings at all (server and user), and
// its secrets. No one but its owner may read the user's own file, or none of it is taken (it would
// expose the secrets); the machine's gives its server and user always, and its secrets only when
// it belongs to root and no one but root and its group (the desks' users) may read it.
struct Readable {
    bool connection = false;
    bool secrets = false;
};

Readable readableOf(const QFileInfo &file)
{
    if (!file.isFile())
        return {};
    if (file.absoluteFilePath() == QFileInfo(DeploymentSettings::machineSettingsFilePath()).absoluteFilePath())
        return {true, file.ownerId() == 0 && (file.permissions() & QFileDevice::ReadOther) == 0};
    const bool own = (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) == 0;
    return {own, own};
}

} // namespace

DeploymentSettings DeploymentSettings::load()
{
    DeploymentSettings settings;
    const QString path = settingsFilePath();
    const QFileInfo file(path);
    const QHash<QString, QString> stored = file.isFile() ? readSettingsFile(path) : QHash<QString, QString>();
    settings.projecao = switchedOn(stored.value(QStringLiteral("projecao")));
    const Readable readable = readableOf(file);
    if (readable.connection) {
        settings.serverName = stored.value(QStringLiteral("server_name"));
        settings.userName = stored.value(QStringLiteral("user_name"));
    }
    if (readable.secrets) {
        settings.password = stored.value(QStringLiteral("password"));
        settings.rolePassword = stored.value(QStringLiteral("role_password"));
    }
    auto fromEnvironment = [](const char *name, QString &value) {
        if (qEnvironmentVariableIsSet(name))
            value = qEnvironmentVariable(name);
    };
    fromEnvironment("NORVA_SERVER_NAME", settings.serverName);
    fromEnvironment("NORVA_USER_NAME", settings.userName);
    fromEnvironment("NORVA_PASSWORD", settings.password);
    fromEnvironment("NORVA_ROLE_PASSWORD", settings.rolePassword);
    if (qEnvironmentVariableIsSet("NORVA_PROJECAO"))
        settings.projecao = switchedOn(qEnvironmentVariable("NORVA_PROJECAO"));
    return settings;
}
