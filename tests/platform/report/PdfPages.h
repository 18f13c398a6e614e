#pragma once
// The number of pages of a PDF file, read from its page objects: 0 when the file is missing.
#include <QFile>
#include <QRegularExpression>
#include <QString>

inline int pdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString content = QString::fromLatin1(file.readAll());
    return int(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}
