#include "platform/storage/AsideFile.h"

#include "platform/storage/OpenTemporaries.h"
#include "platform/storage/StorageFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

// The part of a temporary name before its process number: ".NAME.norva-". A long target name is
// cut so that the temporary name stays within what a folder entry can hold.
QByteArray temporaryPrefix(const QByteArray &fileName)
{
    constexpr int longestName = 200; // of NAME_MAX (255), leaves room for ".norva-PID-XXXXXX"
    return '.' + fileName.left(longestName) + ".norva-";
}

// The process number in a temporary name's rest after its prefix ("PID-XXXXXX"); 0 when the rest
// is not of that form.
pid_t processOf(const char *rest)
{
    pid_t process = 0;
    const char *at = rest;
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (process > 99999999)
            return 0;
        process = process * 10 + (*at - '0');
    }
    if (at == rest || *at != '-' || std::strlen(at + 1) != 6)
        return 0;
    return process;
}

// True when no process holds the lock of the file at path (opened without following a link); a
// file that cannot be opened or is not a plain file counts as held.
bool unlocked(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat about {};
    const bool free = ::fstat(descriptor, &about) == 0 && S_ISREG(about.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor); // releases the lock just taken
    return free;
}

} // namespace

WriteFailure::WriteFailure(int errorNumber, const QString &fileName)
    : std::runtime_error(failureText(errorNumber, fileName).toStdString()), number(errorNumber)
{
}

void AsideFile::clearStale(const QString &target)
{
    const QFileInfo about(target);
    const QByteArray folder = QFile::encodeName(about.absolutePath());
    const QByteArray prefix = temporaryPrefix(QFile::encodeName(about.fileName()));
    DIR *listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return; // the file's creation tells why the folder cannot be used
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const pid_t process = processOf(entry->d_name + prefix.size());
        if (process <= 0)
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        // A number that is this process's own is an earlier process's that had it, unless this
        // process holds the file.
        const bool gone = process == self ? !OpenTemporaries::holds(path) : ::kill(process, 0) != 0 && errno == ESRCH;
        if (gone && unlocked(path))
            ::unlink(path.constData());
    }
    ::closedir(listing);
}

AsideFile::AsideFile(const QString &target) : shownName(target)
{
    const QFileInfo about(target);
    targetName = QFile::encodeName(about.absoluteFilePath());
    clearStale(target);
    const QByteArray start = QFile::encodeName(about.absolutePath()) + '/' + temporaryPrefix(QFile::encodeName(about.fileName()))
                             + QByteArray::number(::getpid()) + '-';
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
        QByteArray candidate = start;
        for (int index = 0; index < 6; ++index)
            candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        // Enrolled before it exists: a signal in between finds at most a name without a file.
        slot = OpenTemporaries::enrol(candidate);
        handle = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0) {
            name = candidate;
            break;
        }
        const int error = errno;
        OpenTemporaries::withdraw(slot);
        slot = -1;
        if (error != EEXIST)
            throw WriteFailure(error, target);
    }
    if (handle < 0)
        throw WriteFailure(EEXIST, target);
    ::flock(handle, LOCK_EX | LOCK_NB); // new and unknown to others: it cannot be held
    // The file it replaces keeps its permissions this way.
    struct stat existing {};
    if (::stat(targetName.constData(), &existing) == 0)
        ::fchmod(handle, existing.st_mode & 07777);
}

AsideFile::~AsideFile()
{
    if (handle >= 0)
        ::close(handle);
    if (!committed)
        ::unlink(name.constData());
    OpenTemporaries::withdraw(slot);
}

void AsideFile::commit()
{
    Q_ASSERT(!committed && handle >= 0);
    // A disk that reports a lack of space late (a network folder) does so here.
    if (::fsync(handle) != 0)
        throw WriteFailure(errno, shownName);
    if (std::rename(name.constData(), targetName.constData()) != 0)
        throw WriteFailure(errno, shownName);
    committed = true;
    ::close(handle);
    handle = -1;
    OpenTemporaries::withdraw(slot);
    slot = -1;
}

} // namespace storage
