#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// What a program run by a test gave: its exit code and its two outputs.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program with arguments in the test's environment and waits for it, at most timeoutMs
// (then it is killed and the exit code is what QProcess reports for a crash).
inline ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 600000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
