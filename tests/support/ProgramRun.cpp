/*
 * Runs a program while the caller blocks, and uses that to split a PDF's text into pages.
 */
#include "tests/support/ProgramRun.h"

#include <QProcess>

namespace support {

ProgramRun runProgram(const QString &path, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    // Also false when the program could not start, so that case leaves here with -1 too.
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
    // After a crash exitCode() means nothing, hence the -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QStringList pdfPageTexts(const QString &pdf)
{
    const ProgramRun reader = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (reader.exitCode != 0)
        return {};
    // "A\fB\f" splits into "A", "B" and an empty piece; a blank last page still keeps its own
    // entry.
    QStringList pages = reader.out.split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

} // namespace support
