#pragma once
#include <QString>
#include <QStringList>

// What norva-host was asked to do, read from its command line.
struct HostOptions {
    enum class Mode { Window, Check, Render };
    Mode mode = Mode::Window;
    QString serverDirectory; // empty: the demo server
    QString user;            // empty: the server's creation user
    int company = 1;
    int language = 1;
    bool modeless = false;
    // render
    QString pdfFile;
    QString from, to;
    int warehouse = 0, family = 0, material = 0;

    // Reads arguments (without the program name). Returns false and sets error to a Portuguese
    // message when an option is unknown, lacks its value or has a bad value.
    bool parse(const QStringList &arguments, QString &error);
    static QString usage();
};
