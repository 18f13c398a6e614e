/*
 * Forks a shell that blocks on reading a pipe, then runs the stop script and removes the folder
 * once the write end is closed; the destructor closes that end and reaps the shell.
 */
#include "tests/support/FolderWatchdog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace support {

FolderWatchdog::FolderWatchdog(const QString &folder, const QByteArray &stopScript, const QStringList &arguments)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const QByteArray script = "cat >/dev/null\n" + stopScript + "\nrm -rf \"$1\"\n";
    std::vector<QByteArray> words{QByteArray("sh"), QByteArray("-c"), script, QByteArray("sh"), folder.toLocal8Bit()};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // Built before the fork and after words is complete, since the pointers go into its byte
    // arrays.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    watchdog = ::fork();
    if (watchdog == 0) {
        // Its own session; nothing of the test's open files but the pipe.
        ::setsid();
        ::dup2(ends[0], 0);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, 1);
        ::dup2(nothing, 2);
        ::close_range(3, ~0U, 0);
        ::execv("/bin/sh", argv.data());
        ::_exit(127);
    }
    ::close(ends[0]);
    if (watchdog < 0) {
        ::close(ends[1]);
        return;
    }
    pipeEnd = ends[1];
}

FolderWatchdog::~FolderWatchdog()
{
    if (pipeEnd >= 0)
        ::close(pipeEnd);
    // Waiting holds the caller until the cleanup script has ended; a signal that interrupts
    // waitpid just starts the wait again.
    if (watchdog > 0) {
        int status = 0;
        while (::waitpid(watchdog, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

} // namespace support
