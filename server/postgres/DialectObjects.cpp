/*
 * Builds the ordered list of statements that install the Oracle-like functions on PostgreSQL, from
 * SQL resources whose placeholders are filled here. The month names, their widths and the default
 * date format come from NlsSettings, and the language names from the small functions above the
 * list. Those functions also feed the server routines' script, so both scripts agree on the
 * values.
 */
#include "server/postgres/DialectObjects.h"

#include "server/DateFormat.h"
#include "server/dialect/SqlLiteral.h"
#include "server/SqlResource.h"

namespace server {

namespace {

// An SQL array of the names, each a quoted literal.
QString textArray(const QStringList &names)
{
    // Names such as JAN and FEV give ARRAY['JAN','FEV']. The list must not be empty, since
    // PostgreSQL refuses ARRAY[] without a cast.
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(stringLiteral(name));
    return QStringLiteral("ARRAY[") + quoted.join(u',') + u']';
}

// Length in characters of the longest name, 0 for an empty list: MAIO and FEVEREIRO give 9.
int widest(const QStringList &names)
{
    int width = 0;
    for (const QString &name : names)
        width = std::max(width, int(name.size()));
    return width;
}

} // namespace

QString postgresNlsDateFormat()
{
    return NlsSettings::brazilian().dateFormat;
}

// Filled into both nls.sql and routines.sql; a literal written in only one of them could drift
// from the other.
QString postgresNlsDateLanguage()
{
    return QStringLiteral("BRAZILIAN PORTUGUESE");
}

QString postgresDefaultDateLanguage()
{
    return QStringLiteral("AMERICAN");
}

QStringList postgresDialectObjects()
{
    // The month names of both languages come from the same settings the embedded server uses.
    const NlsSettings english = NlsSettings::oracleDefault(), brazilian = NlsSettings::brazilian();
    // The placeholder names must match those in nls.sql. Only the default date format is passed
    // here; the Brazilian one reaches the server through the routines' script.
    QStringList statements = sqlStatements(
        QStringLiteral("postgres/dialect/nls.sql"),
        {{QStringLiteral("DEFAULT_DATE_FORMAT"), english.dateFormat},
         {QStringLiteral("DEFAULT_DATE_LANGUAGE"), postgresDefaultDateLanguage()},
         {QStringLiteral("NLS_DATE_LANGUAGE"), postgresNlsDateLanguage()},
         {QStringLiteral("BRAZILIAN_MONTH_ABBREVIATIONS"), textArray(brazilian.monthAbbreviations)},
         {QStringLiteral("BRAZILIAN_MONTH_NAMES"), textArray(brazilian.monthNames)},
         {QStringLiteral("DEFAULT_MONTH_ABBREVIATIONS"), textArray(english.monthAbbreviations)},
         {QStringLiteral("DEFAULT_MONTH_NAMES"), textArray(english.monthNames)},
         {QStringLiteral("BRAZILIAN_MONTH_WIDTH"), QString::number(widest(brazilian.monthNames))},
         {QStringLiteral("DEFAULT_MONTH_WIDTH"), QString::number(widest(english.monthNames))}});
    statements << sqlStatements(QStringLiteral("postgres/dialect/conversions.sql"))
               << sqlStatements(QStringLiteral("postgres/dialect/dates.sql"))
               << sqlStatements(QStringLiteral("postgres/dialect/numbers.sql"))
               << sqlStatements(QStringLiteral("postgres/dialect/texts.sql"));
    // One script serves both padding functions: it is read twice, with SIDE as lpad and then as
    // rpad.
    for (const QString &side : {QStringLiteral("lpad"), QStringLiteral("rpad")})
        statements << sqlStatements(QStringLiteral("postgres/dialect/pad.sql"), {{QStringLiteral("SIDE"), side}});
    statements << sqlStatements(QStringLiteral("postgres/dialect/chr.sql"))
               << sqlStatements(QStringLiteral("postgres/dialect/grants.sql"));
    return statements;
}

} // namespace server
