/*
 * Hands a file to the desktop's default program or to LibreOffice. Both routes use a replacement
 * function if one has been set and Qt's own call otherwise, and turn a false result into an
 * exception.
 */
#include "platform/sheet/OfficeOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace sheet {
namespace {

// Returning a reference lets the setter and the opener share one object, which stays empty until
// something is set.
std::function<bool(const QUrl &)> &desktopOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

std::function<bool(const QString &, const QStringList &)> &programStarter()
{
    static std::function<bool(const QString &, const QStringList &)> starter;
    return starter;
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toUtf8().toStdString());
}

} // namespace

QString fileAddress(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

void openWithDefaultApplication(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const bool opened = desktopOpener() ? desktopOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        fail(QStringLiteral("Nenhum programa do computador abre o arquivo %1").arg(path));
}

void openWithLibreOffice(const QString &path)
{
    QString program;
    // The first name found wins; program is left empty only when neither is on PATH.
    for (const char *name : {"soffice", "libreoffice"}) {
        program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty())
        fail(QStringLiteral("O LibreOffice não está instalado"));
    const QStringList arguments{QStringLiteral("--calc"), fileAddress(path)};
    // Success means only that the process started, not that it could read the file; being
    // detached, it outlives this program.
    const bool started = programStarter() ? programStarter()(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started)
        fail(QStringLiteral("Não foi possível iniciar o LibreOffice (%1)").arg(program));
}

void setDesktopOpener(std::function<bool(const QUrl &)> opener)
{
    desktopOpener() = std::move(opener);
}

void setProgramStarter(std::function<bool(const QString &, const QStringList &)> starter)
{
    programStarter() = std::move(starter);
}

} // namespace sheet
