/*
 * Gives the process a temporary XDG_RUNTIME_DIR when it has none, and removes it on destruction.
 * The name and flag are shared by all instances, so only one folder exists at a time.
 */
#include "host/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

char folderName[PATH_MAX] = {};
std::atomic<bool> folderMade{false};

} // namespace

PrivateRuntimeFolder::PrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || folderMade.load())
        return;
    const QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/norva-runtime-XXXXXX";
    // The size excludes the terminating zero, which the copy below adds.
    if (pattern.size() >= PATH_MAX)
        return;
    std::memcpy(folderName, pattern.constData(), size_t(pattern.size()) + 1);
    // mkdtemp makes the folder with mode 0700 under a name that was free.
    if (::mkdtemp(folderName) == nullptr)
        return;
    folderMade.store(true);
    qputenv("XDG_RUNTIME_DIR", folderName);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    // The exchange lets a single destructor do the removal.
    if (!folderMade.exchange(false))
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    QDir(QFile::decodeName(folderName)).removeRecursively();
}

const char *PrivateRuntimeFolder::made()
{
    return folderMade.load() ? folderName : nullptr;
}
