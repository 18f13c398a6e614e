#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace sheet {

// The file address a desktop or an office program is given for a local path: "file://" and the
// absolute path, percent-encoded (blanks, "#" and "%" included), so that every path opens.
QString fileAddress(const QString &path);

// Opens path in the desktop's default application for its kind (the user's own spreadsheet
// program). Throws std::runtime_error (Portuguese message) when nothing can open it.
void openWithDefaultApplication(const QString &path);

// Starts LibreOffice Calc on path ("soffice --calc ADDRESS", or "libreoffice --calc ADDRESS"),
// found on PATH and started with an argument list, never through a shell. Throws
// std::runtime_error (Portuguese message) when neither program is found or it cannot start.
void openWithLibreOffice(const QString &path);

// Test seams: replace how a URL is handed to the desktop and how a program is started. Each
// returns whether it succeeded. An empty function restores the real one.
void setDesktopOpener(std::function<bool(const QUrl &url)> opener);
void setProgramStarter(std::function<bool(const QString &program, const QStringList &arguments)> starter);

} // namespace sheet
