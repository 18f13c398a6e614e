#pragma once
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace cli {

// A program's command line read with QCommandLineParser: the program's own options plus the
// standard --help (-h) and --version (-v). Options take their value from the next argument or
// after "="; "--" ends the options. Failures are reported as what went wrong and with which
// argument, so that each program words its own message.
class CommandLine {
public:
    enum class Failure { None, UnknownOption, MissingValue };

    explicit CommandLine(const QList<QCommandLineOption> &options);

    // Reads arguments (without the program name). Returns false when an argument names no option
    // or an option lacks its value; failure() and failedArgument() then say which ("--senha").
    bool parse(const QStringList &arguments);
    Failure failure() const { return what; }
    QString failedArgument() const { return argument; }

    bool helpAsked() const;
    bool versionAsked() const;
    bool isSet(const QString &name) const { return parser.isSet(name); }
    QString value(const QString &name) const { return parser.value(name); }
    QStringList values(const QString &name) const { return parser.values(name); }
    QStringList positionalArguments() const { return parser.positionalArguments(); }

    // The program's options, one or more lines each, aligned: "  --server DIR   description".
    QString optionsHelp() const;

private:
    QCommandLineParser parser;
    QList<QCommandLineOption> options;
    Failure what = Failure::None;
    QString argument;
};

// "PROGRAM VERSION", the line --version prints.
QString versionText(const QString &program);

} // namespace cli
