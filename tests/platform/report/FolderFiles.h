#pragma once
// Files of a test's folder, for the tests of what is written at a path: its content before and
// after, and every name left beside it.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

// Writes content into the file at path, created or replaced; fails the test when it cannot.
inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The file's content; "(sem arquivo)" when it cannot be read.
inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(sem arquivo)");
}

// Every name in folder, hidden ones (a temporary file) included, in order.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
