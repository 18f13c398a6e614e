#pragma once
#include <QString>
#include <QStringList>

// What norva-host was asked to do, read from its command line.
struct HostOptions {
    enum class Mode { Window, Check, Render };
    Mode mode = Mode::Window;
    bool help = false;       // --help: print usage() and stop
    bool version = false;    // --version: print the version and stop
    QString serverName;      // a folder or a postgresql:// address; empty: the demo server
    QString user;            // empty: the server's creation user
    int company = 1;
    int language = 1;
    bool modeless = false;
    // render
    QString pdfFile;  // empty: no PDF
    QString xlsxFile; // empty: no workbook
    QString from, to;
    int warehouse = 0, family = 0, material = 0;
    bool projection = false; // --projection: the projection on, whatever the settings say

    // Reads arguments (without the program name): an optional command ("check", "render") first,
    // then options. Returns false and sets error to a Portuguese message when the command or an
    // option is unknown, an option lacks its value or has a bad value, or render lacks its period
    // or both of its files (--pdf, --xlsx), or its two files are one (storage::sameFile). --help and
    // --version succeed without the other checks.
    bool parse(const QStringList &arguments, QString &error);
    // The help text: the three ways to run the host and every option.
    static QString usage();
};
