// The deployment settings reader: any settings file text is read without failing, and a file that
// others may read gives nothing. The text goes to a file in a private temporary folder named by
// NORVA_SETTINGS, never into the user's home; the NORVA_* variables are cleared so that only the
// file speaks. Input: one byte choosing the file's permissions, then the file's text.
#include "FuzzTarget.h"

#include "data/DeploymentSettings.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A private folder for the settings files, made once per process and removed at its end. The
// environment is cleared of the NORVA_* variables first.
const QTemporaryDir &folder()
{
    static const bool cleared = [] {
        for (const char *name : {"NORVA_SERVER_NAME", "NORVA_USER_NAME", "NORVA_PASSWORD", "NORVA_ROLE_PASSWORD"})
            qunsetenv(name);
        return true;
    }();
    static const QTemporaryDir directory;
    require(cleared && directory.isValid(), "a temporary folder for the settings file");
    return directory;
}

bool operator==(const DeploymentSettings &first, const DeploymentSettings &second)
{
    return first.serverName == second.serverName && first.userName == second.userName
           && first.password == second.password && first.rolePassword == second.rolePassword;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // A new name each time, so that no run can read an earlier run's file.
    static int runs = 0;
    const QString path = folder().filePath(QStringLiteral("estoque-%1.ini").arg(++runs));
    const bool othersMayRead = data[0] & 1;
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly), "the settings file can be written");
        file.setPermissions(othersMayRead ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
                                          : QFile::ReadOwner | QFile::WriteOwner);
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }
    qputenv("NORVA_SETTINGS", QFile::encodeName(path));
    const DeploymentSettings first = DeploymentSettings::load();
    require(DeploymentSettings::settingsFilePath() == path, "the file named by NORVA_SETTINGS is the one read");
    if (othersMayRead)
        require(first == DeploymentSettings(), "a file others may read gives nothing");
    require(DeploymentSettings::load() == first, "reading the same file again gives the same settings");
    QFile::remove(path);
    return 0;
}
