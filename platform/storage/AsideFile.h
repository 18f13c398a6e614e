#pragma once
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace storage {

// A file at a path the user chose could not be written; what() is the Portuguese sentence of
// failureText (UTF-8).
class WriteFailure : public std::runtime_error {
public:
    WriteFailure(int errorNumber, const QString &fileName);
    int errorNumber() const { return number; }

private:
    int number = 0;
};

// A file written aside: it is created in its target's folder under a temporary name,
// ".NAME.norva-PID-XXXXXX", and takes the target's place only on commit(). Dropped without a
// commit (a failure, an exception) it is removed, and an earlier file at the target stays whole.
// While it lives its name is held in OpenTemporaries, which a signal handler empties, and it
// holds a lock on the file, so that a later run can tell that it belongs to a live process.
class AsideFile {
public:
    // Clears the temporary files of target that runs no longer alive left behind (see
    // clearStale), then creates a new one, empty, open for writing: with the permissions of the
    // file it will replace, or those any new file gets in the folder. Throws WriteFailure naming
    // target when the file cannot be made.
    explicit AsideFile(const QString &target);
    // Not committed: closes and removes the temporary file.
    ~AsideFile();
    AsideFile(const AsideFile &) = delete;
    AsideFile &operator=(const AsideFile &) = delete;

    // The temporary file's descriptor, open for writing until commit() or the end of this object,
    // which closes it.
    int descriptor() const { return handle; }
    // The temporary file's name, absolute, as the system takes it.
    const QByteArray &temporaryName() const { return name; }

    // Puts the content on the disk and renames the temporary file over the target. Throws
    // WriteFailure naming the target when either fails (a disk that tells of a lack of space late
    // tells it here); the temporary file goes with this object then. Call it once.
    void commit();

    // Removes, beside target, the temporary files of target whose process is gone: its number
    // names no live process and no process holds the file's lock. A file of a live run is kept.
    static void clearStale(const QString &target);

private:
    QString shownName;     // the target as the caller named it, for messages
    QByteArray targetName; // absolute, encoded
    QByteArray name;
    int handle = -1;
    int slot = -1;
    bool committed = false;
};

} // namespace storage
