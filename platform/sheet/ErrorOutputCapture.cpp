/*
 * Catches standard error by pointing its file descriptor at an in-memory file, which also reaches
 * output written by C code. finish() swaps the descriptor back, reads the file and sorts its lines
 * into the returned text and those passed on. The swap affects the whole process, and a capture of
 * -1 marks an object with nothing to undo.
 */
#include "platform/sheet/ErrorOutputCapture.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace sheet {

ErrorOutputCapture::ErrorOutputCapture()
{
    // Text still buffered from before belongs to the real standard error, not to the capture.
    std::fflush(stderr);
    capture = ::memfd_create("norva-library-errors", MFD_CLOEXEC);
    if (capture < 0)
        return;
    saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || ::dup2(capture, STDERR_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        ::close(capture);
        saved = capture = -1;
    }
}

QString ErrorOutputCapture::finish()
{
    if (capture < 0)
        return QString();
    // This must come before the descriptor is put back, or buffered complaints would miss the
    // capture and reach the terminal.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QByteArray written;
    char buffer[4096];
    ::lseek(capture, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(capture, buffer, sizeof buffer)) > 0;)
        written.append(buffer, qsizetype(got));
    ::close(capture);
    saved = capture = -1;

    // "[ERROR][./src/packager.c:1234]: Error creating 'docProps/app.xml' file" — the mark dropped.
    static const QRegularExpression mark(QStringLiteral("^\\[(ERROR|WARNING)\\](\\[[^\\]]*\\])?:?\\s*"));
    QStringList said;
    QByteArray others;
    for (const QByteArray &line : written.split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        const QRegularExpressionMatch found = mark.match(text);
        if (found.hasMatch()) {
            const QString rest = text.mid(found.capturedLength()).trimmed();
            if (!rest.isEmpty())
                said << rest;
        } else if (!line.isEmpty()) {
            others += line + '\n';
        }
    }
    // write may take fewer bytes than offered, so the loop continues from where it stopped; an
    // error ends it, since there is nowhere left to report to.
    for (qsizetype done = 0; done < others.size();) {
        const ssize_t put = ::write(STDERR_FILENO, others.constData() + done, size_t(others.size() - done));
        if (put <= 0)
            break;
        done += put;
    }
    return said.join(QStringLiteral("; "));
}

} // namespace sheet
