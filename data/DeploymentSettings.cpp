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

QString DeploymentSettings::settingsFilePath()
{
    const QString named = qEnvironmentVariable("NORVA_SETTINGS");
    if (!named.isEmpty())
        return named;
    return QDir::homePath() + QStringLiteral("/.config/norva/estoque.ini");
}

DeploymentSettings DeploymentSettings::load()
{
    DeploymentSettings settings;
    const QString path = settingsFilePath();
    const QFileInfo file(path);
    const QFileDevice::Permissions othersMayRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QHash<QString, QString> stored = file.isFile() ? readSettingsFile(path) : QHash<QString, QString>();
    settings.projecao = switchedOn(stored.value(QStringLiteral("projecao")));
    if (file.isFile() && (file.permissions() & othersMayRead) == 0) {
        settings.serverName = stored.value(QStringLiteral("server_name"));
        settings.userName = stored.value(QStringLiteral("user_name"));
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
