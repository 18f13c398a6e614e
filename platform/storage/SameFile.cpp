#include "platform/storage/SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace storage {

namespace {

// The absolute, clean path of name with the links of its folder followed, when that folder exists.
QString resolved(const QString &name)
{
    const QFileInfo about(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
    const QString folder = QFileInfo(about.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? about.absoluteFilePath() : QDir::cleanPath(folder + QLatin1Char('/') + about.fileName());
}

} // namespace

bool sameFile(const QString &first, const QString &second)
{
    if (resolved(first) == resolved(second))
        return true;
    struct stat one {}, other {};
    return ::stat(QFile::encodeName(first).constData(), &one) == 0 && ::stat(QFile::encodeName(second).constData(), &other) == 0
           && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace storage
