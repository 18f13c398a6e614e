#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace support {

// What a program run by a test gave back.
struct ProgramRun {
    int exitCode = -1; // -1 when it did not start or was stopped after ten minutes
    QString out;
    QString err;
};

// Runs the program at path with arguments and environment to its end (ten minutes at most).
ProgramRun runProgram(const QString &path, const QStringList &arguments,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The texts of a PDF's pages (pdftotext -layout, from poppler-utils); empty when pdftotext fails.
QStringList pdfPageTexts(const QString &pdf);

} // namespace support
