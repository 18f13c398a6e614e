/*
 * Stores a new server's credentials in an INI file and reads them back. Writing creates an empty
 * owner-only file first, fills it through QSettings and sets the permissions again; reading looks
 * up the same three keys, so a renamed key must change on both sides.
 */
#include "server/CredentialsFile.h"

#include "platform/db/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace server {

void makeOwnerOnly(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void createOwnerOnlyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, file.errorString()));
    file.close();
    makeOwnerOnly(path);
}

void writeCredentialsFile(const QString &path, const Credentials &credentials)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    createOwnerOnlyFile(path);
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("user"), credentials.user);
        file.setValue(QStringLiteral("password"), credentials.password);
        file.setValue(QStringLiteral("role_password"), credentials.rolePassword);
        // Writes the values now so that status() can report a failure; left to the destructor, the
        // write would fail with nobody told.
        file.sync();
        if (file.status() != QSettings::NoError)
            throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    }
    // Runs after the block has destroyed the QSettings object, so no write of its own can follow.
    makeOwnerOnly(path);
}

Credentials readCredentialsFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    QSettings file(path, QSettings::IniFormat);
    return {file.value(QStringLiteral("user")).toString(), file.value(QStringLiteral("password")).toString(),
            file.value(QStringLiteral("role_password")).toString()};
}

} // namespace server
