#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace support {

// A process that cleans up after a test's throw-away server: when this object goes, or when the
// test process dies without running destructors (killed, crashed), it runs a shell script that
// stops the server and then removes the server's folder. It waits on a pipe that only the test
// process holds open, in a session of its own, so a signal to the test's process group leaves it
// alive to clean up.
class FolderWatchdog {
public:
    // Watches folder. stopScript is run by /bin/sh with $1 the folder and $2… the arguments, before
    // the folder is removed. started() is false when the process could not be made.
    FolderWatchdog(const QString &folder, const QByteArray &stopScript, const QStringList &arguments = {});
    // Makes the watchdog clean up now, and waits until it has.
    ~FolderWatchdog();
    FolderWatchdog(const FolderWatchdog &) = delete;
    FolderWatchdog &operator=(const FolderWatchdog &) = delete;

    bool started() const { return watchdog > 0; }

private:
    int pipeEnd = -1; // the write end: closing it (or dying) makes the watchdog clean up
    pid_t watchdog = -1;
};

} // namespace support
