/*
 * Writes the progress line straight to the standard error's descriptor, past any stream buffer;
 * width remembers the line on screen, so that show() and clear() know how much to blank.
 */
#include "host/TerminalProgress.h"

#include <unistd.h>

TerminalProgress::TerminalProgress() : terminal(::isatty(STDERR_FILENO) == 1) {}

QString TerminalProgress::text(bool pages, int done, int total)
{
    const QString counted = pages ? QStringLiteral("Página %1").arg(done) : QStringLiteral("Material %1").arg(done);
    return total >= done && total > 0 ? QStringLiteral("%1 de %2…").arg(counted).arg(total) : counted + QStringLiteral("…");
}

void TerminalProgress::show(const QString &line)
{
    // A call within 100 ms of the last one shown is dropped, not kept for later.
    if (!terminal || (sinceShown.isValid() && sinceShown.elapsed() < 100))
        return;
    sinceShown.start();
    const int shorter = width - int(line.size());
    // Spaces cover the old line's tail: 17 characters after 20 get 3. The second writing leaves
    // the cursor right after the text.
    write('\r' + line.toLocal8Bit() + QByteArray(shorter > 0 ? shorter : 0, ' ') + '\r' + line.toLocal8Bit());
    width = int(line.size());
}

void TerminalProgress::clear()
{
    if (!terminal || width == 0)
        return;
    write('\r' + QByteArray(width, ' ') + '\r');
    width = 0;
    // Lets the next show() write at once.
    sinceShown.invalidate();
}

void TerminalProgress::write(const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(STDERR_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (put <= 0)
            return;
        done += put;
    }
}
