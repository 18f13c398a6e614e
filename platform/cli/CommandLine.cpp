/*
 * Wraps QCommandLineParser so that a failed parse yields a kind of failure and the argument at
 * fault rather than the parser's own message. The constructor registers the options, parse() reads
 * the arguments and records the outcome, and the queries then read what the parser holds, so
 * parse() must come first. optionsHelp() needs only the options list and works without a parse.
 */
#include "platform/cli/CommandLine.h"

namespace cli {

namespace {

// The argument as the user typed it for an option name QCommandLineParser did not know: the
// first argument naming it, with or without a value after "=".
QString typedArgument(const QStringList &arguments, const QString &name)
{
    for (const QString &typed : arguments) {
        // Past "--" everything is positional, so a word there that looks like the option is not
        // the one refused.
        if (typed == QLatin1String("--"))
            break;
        const QString bare = typed.section(QLatin1Char('='), 0, 0);
        if (bare == QLatin1String("--") + name || bare == QLatin1Char('-') + name)
            return bare;
    }
    // Reached when the letter sat inside a group: for "-xyz" with x unknown, no argument reads
    // "-x", so the dash is put back on the name.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

CommandLine::CommandLine(const QList<QCommandLineOption> &programOptions) : options(programOptions)
{
    options.append(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda.")));
    options.append(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Mostra a versão.")));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Registered only after help and version are appended, so the parser and optionsHelp() work
    // from the same list.
    parser.addOptions(options);
}

bool CommandLine::parse(const QStringList &arguments)
{
    what = Failure::None;
    argument.clear();
    // QCommandLineParser skips the first entry as the program's name; without the empty one it
    // would swallow the first real argument.
    if (parser.parse(QStringList{QString()} + arguments))
        return true;
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        what = Failure::UnknownOption;
        argument = typedArgument(arguments, unknown.first());
    } else {
        // The parser takes any next argument as a value, so only the last one can lack it.
        what = Failure::MissingValue;
        argument = arguments.isEmpty() ? QString() : arguments.last().section(QLatin1Char('='), 0, 0);
    }
    return false;
}

bool CommandLine::helpAsked() const
{
    return parser.isSet(QStringLiteral("help"));
}

bool CommandLine::versionAsked() const
{
    return parser.isSet(QStringLiteral("version"));
}

QString CommandLine::optionsHelp() const
{
    QStringList names;
    qsizetype width = 0;
    for (const QCommandLineOption &option : options) {
        QStringList spelled;
        for (const QString &name : option.names())
            spelled.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString line = QStringLiteral("  ") + spelled.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            line += QLatin1Char(' ') + option.valueName();
        // The widest entry sets the column, hence two passes: with "  -h, --help" (12) and "  -v,
        // --version" (15) alone, descriptions start after 17 characters.
        width = qMax(width, line.size());
        names.append(line);
    }
    QString text;
    for (qsizetype index = 0; index < options.size(); ++index)
        text += names[index].leftJustified(width + 2) + options[index].description() + QLatin1Char('\n');
    return text;
}

QString versionText(const QString &program)
{
    return program + QLatin1Char(' ') + QStringLiteral(NORVA_VERSION);
}

} // namespace cli
