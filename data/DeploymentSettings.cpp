#include "data/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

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
    if (file.isFile() && (file.permissions() & othersMayRead) == 0) {
        QSettings stored(path, QSettings::IniFormat);
        settings.serverName = stored.value(QStringLiteral("server_name")).toString();
        settings.userName = stored.value(QStringLiteral("user_name")).toString();
        settings.password = stored.value(QStringLiteral("password")).toString();
        settings.rolePassword = stored.value(QStringLiteral("role_password")).toString();
    }
    auto fromEnvironment = [](const char *name, QString &value) {
        if (qEnvironmentVariableIsSet(name))
            value = qEnvironmentVariable(name);
    };
    fromEnvironment("NORVA_SERVER_NAME", settings.serverName);
    fromEnvironment("NORVA_USER_NAME", settings.userName);
    fromEnvironment("NORVA_PASSWORD", settings.password);
    fromEnvironment("NORVA_ROLE_PASSWORD", settings.rolePassword);
    return settings;
}
