/*
 * Gives a SQLite connection the Oracle functions that translated statements call, under norva_
 * names. Registration walks the dialect's function table, finds each entry's C++ implementation by
 * name and hands it to SQLite with the session as user data. At run time SQLite calls the
 * implementation with raw values; it checks for nulls, converts the arguments, and sets either a
 * result or an error worded with an Oracle code. Dates travel as plain numbers of days, so date
 * and number functions share the same conversions. The session supplies the clock, the user and
 * the NLS settings, and has to stay alive while the connection can run statements.
 */
#include "server/sqlite/DialectFunctions.h"

#include "platform/db/Error.h"
#include "server/DateArithmetic.h"
#include "server/DateFormat.h"
#include "server/sqlite/Session.h"
#include "server/sqlite/SqliteValues.h"

#include <cmath>
#include <span>

namespace server {

namespace {

// The pointer is the one given at registration, and it is null on a connection registered without
// a session. An implementation that calls this must therefore have a table entry not marked
// deterministic, which keeps it off such connections.
Session &sessionOf(sqlite3_context *context)
{
    return *static_cast<Session *>(sqlite3_user_data(context));
}

// Callers ask this before converting anything, so that a null argument gives a null result and not
// ORA-01722, even when another argument is not a number.
bool anyNull(int count, sqlite3_value **values)
{
    for (int index = 0; index < count; ++index)
        if (isNullArgument(values[index]))
            return true;
    return false;
}

// Reads the numbers of every argument; fails the call with ORA-01722 when one is not a number.
template <int Count>
bool numbers(sqlite3_context *context, sqlite3_value **values, double (&result)[Count])
{
    // Count comes from the caller's array, not from the call, so the table must not allow fewer
    // arguments than the array holds.
    for (int index = 0; index < Count; ++index) {
        if (!numberArgument(values[index], result[index])) {
            // The error is already the call's result here: a caller that gets false must return
            // without setting another. The entries after the failing one are left unset.
            resultInvalidNumber(context);
            return false;
        }
    }
    return true;
}

// Oracle's comparison for DECODE: nulls match each other; a number and a text compare as numbers.
void equalValues(sqlite3_context *context, int, sqlite3_value **values)
{
    // The answer is always 1 or 0 here, unlike SQL's =, which gives null as soon as one side is
    // null: two nulls give 1, a null and a value give 0.
    const bool leftNull = isNullArgument(values[0]), rightNull = isNullArgument(values[1]);
    if (leftNull || rightNull) {
        sqlite3_result_int(context, leftNull && rightNull);
        return;
    }
    const int leftType = sqlite3_value_type(values[0]), rightType = sqlite3_value_type(values[1]);
    const bool leftNumber = leftType == SQLITE_INTEGER || leftType == SQLITE_FLOAT;
    const bool rightNumber = rightType == SQLITE_INTEGER || rightType == SQLITE_FLOAT;
    // One number is enough to make the comparison numeric, so 1 matches a text that reads as 1
    // however it is written. Two texts are compared as they stand, and \"1\" and \"1.0\" differ.
    if (leftNumber || rightNumber) {
        double left = 0, right = 0;
        if (numberArgument(values[0], left) && numberArgument(values[1], right)) {
            sqlite3_result_int(context, left == right);
            return;
        }
        // Two stored numbers never raise ORA-01722: if one cannot be converted they just count as
        // different. The error below is left for a text that is not a number.
        if (leftNumber && rightNumber) {
            sqlite3_result_int(context, 0);
            return;
        }
        resultInvalidNumber(context);
        return;
    }
    sqlite3_result_int(context, textArgument(values[0]) == textArgument(values[1]));
}

// The clock's days are turned into seconds, floored and turned back. The millionth added first
// keeps a product that falls just under a whole second in place: 43199.9999999 gives 43200, where
// a bare floor would give 43199.
void sysdate(sqlite3_context *context, int, sqlite3_value **)
{
    // Oracle's SYSDATE has whole seconds.
    sqlite3_result_double(context, std::floor(sessionOf(context).now() * 86400.0 + 1e-6) / 86400.0);
}

void user(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, sessionOf(context).user);
}

// Decides whether toChar writes a number or a date. After an optional FM, every character must be
// one of those a number format may hold: \"FM990D00\" is a number format, while \"DD/MM/YYYY\" is
// not, because of its M. An empty format is not one either.
bool isNumberFormat(const QString &format)
{
    QString pattern = format.trimmed().toUpper();
    if (pattern.startsWith(u"FM"))
        pattern = pattern.mid(2);
    if (pattern.isEmpty())
        return false;
    for (const QChar c : pattern)
        if (!QStringLiteral("90.,DG").contains(c))
            return false;
    return true;
}

// A date given to a text function goes through the session's date format, as Oracle converts it.
QString dateAsText(double days, const Session &session)
{
    QString text, error;
    formatDate(days, session.nls.dateFormat, session.nls, text, error);
    return text;
}

void toDate(sqlite3_context *context, int count, sqlite3_value **values)
{
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    const Session &session = sessionOf(context);
    const QString format = count > 1 ? textArgument(values[1]) : session.nls.dateFormat;
    // The stored type decides how the value is read: a number is already a date in days, anything
    // else is text to parse.
    const int type = sqlite3_value_type(values[0]);
    // A date read back through the session's format: the day it would be written as, when the
    // format keeps whole days (the statements' TO_DATE(:DATA) on every row).
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && format == session.nls.dateFormat && formatKeepsDay(format)) {
        const double day = writtenDay(sqlite3_value_double(values[0]));
        // A day outside years 1 to 9999 does not take this shortcut; it goes through the text
        // conversion below like any other value.
        if (day >= dates::firstDayOfYearOne && day <= dates::lastDayOfYear9999) {
            sqlite3_result_double(context, day);
            return;
        }
    }
    // A date goes out as text in the session's format and is read back in the requested one.
    // Whatever the session's format does not write is lost on the way: with DD/MM/YYYY the time of
    // day is gone before parseDate sees it.
    const QString text = (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                             ? dateAsText(sqlite3_value_double(values[0]), session)
                             : textArgument(values[0]);
    double result = 0;
    QString error;
    if (!parseDate(text, format, session.nls, result, error)) {
        resultError(context, error);
        return;
    }
    sqlite3_result_double(context, result);
}

void toChar(sqlite3_context *context, int count, sqlite3_value **values)
{
    if (isNullArgument(values[0]) || (count > 1 && isNullArgument(values[1]))) {
        sqlite3_result_null(context);
        return;
    }
    const Session &session = sessionOf(context);
    const int type = sqlite3_value_type(values[0]);
    // Without a format nothing tells a date from a number, so a date given here would come out as
    // its count of days; toCharDate is the variant that writes a number as a date.
    if (count == 1) {
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            resultText(context, plainNumberText(sqlite3_value_double(values[0])));
        else
            resultText(context, textArgument(values[0]));
        return;
    }
    const QString format = textArgument(values[1]);
    double number = 0;
    // With a format the value has to be a number, for dates are numbers of days too; the format
    // alone then chooses between formatNumber and formatDate.
    if (!numberArgument(values[0], number)) {
        resultInvalidNumber(context);
        return;
    }
    QString result, error;
    if (isNumberFormat(format)) {
        if (!formatNumber(number, format, result)) {
            resultError(context, QStringLiteral("ORA-01481: invalid number format model"));
            return;
        }
    } else if (!formatDate(number, format, session.nls, result, error)) {
        resultError(context, error);
        return;
    }
    resultText(context, result);
}

// Takes its argument for a date: a number of days is written in the session's format, and a text
// that does not read as a number is passed on unchanged instead of failing.
void toCharDate(sqlite3_context *context, int, sqlite3_value **values)
{
    double days = 0;
    if (isNullArgument(values[0])) {
        sqlite3_result_null(context);
    } else if (!numberArgument(values[0], days)) {
        resultText(context, textArgument(values[0]));
    } else {
        resultText(context, dateAsText(days, sessionOf(context)));
    }
}

void toNumber(sqlite3_context *context, int, sqlite3_value **values)
{
    double number = 0;
    if (isNullArgument(values[0]))
        sqlite3_result_null(context);
    else if (!numberArgument(values[0], number))
        resultInvalidNumber(context);
    else
        sqlite3_result_double(context, number);
}

void lastDay(sqlite3_context *context, int count, sqlite3_value **values)
{
    double arguments[1];
    if (anyNull(count, values))
        sqlite3_result_null(context);
    else if (numbers(context, values, arguments))
        sqlite3_result_double(context, dates::lastDay(arguments[0]));
}

void addMonths(sqlite3_context *context, int count, sqlite3_value **values)
{
    double arguments[2];
    if (anyNull(count, values))
        sqlite3_result_null(context);
    else if (numbers(context, values, arguments))
        sqlite3_result_double(context, dates::addMonths(arguments[0], arguments[1]));
}

void monthsBetween(sqlite3_context *context, int count, sqlite3_value **values)
{
    double arguments[2];
    if (anyNull(count, values))
        sqlite3_result_null(context);
    else if (numbers(context, values, arguments))
        sqlite3_result_double(context, dates::monthsBetween(arguments[0], arguments[1]));
}

// Rounds half away from zero at the given decimal place, correcting the binary representation
// (2.675 rounds to 2.68 as written).
double roundDecimal(double value, int places)
{
    // Places may be negative: 1234 at -2 is scaled to 12.34, rounded to 12 and scaled back to
    // 1200.
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    // The nudge moves the value away from zero in proportion to its size, enough to cover the
    // error of the multiplication. 1.005 * 100 gives 100.49999999999999, which would round to 100;
    // nudged by about 1e-11 it passes 100.5 and the result is 1.01.
    const double nudged = scaled + (scaled >= 0 ? 1 : -1) * std::fabs(scaled) * 1e-13;
    return std::round(nudged) / scale;
}

// Uses the same nudge as roundDecimal, for here an error of one bit costs a whole unit: 0.29 * 100
// gives 28.999999999999996, which would be cut to 28 and return 0.28 instead of 0.29.
double truncateDecimal(double value, int places)
{
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    return std::trunc(scaled + (scaled >= 0 ? 1 : -1) * std::fabs(scaled) * 1e-13) / scale;
}

// TRUNC and ROUND: a text second argument names a date unit, a number the decimal places.
void truncOrRound(sqlite3_context *context, int count, sqlite3_value **values, bool rounding)
{
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    double value = 0;
    if (!numberArgument(values[0], value)) {
        resultInvalidNumber(context);
        return;
    }
    // Only a text that does not read as a number is taken for a date unit. A text such as \"2\"
    // leaves this block and is converted again below as a count of decimal places.
    if (count > 1 && sqlite3_value_type(values[1]) == SQLITE_TEXT) {
        double places = 0;
        if (!numberArgument(values[1], places)) {
            double result = 0;
            const QString unit = textArgument(values[1]);
            if (!(rounding ? dates::round(value, unit, result) : dates::truncate(value, unit, result))) {
                resultError(context, QStringLiteral("ORA-01899: bad precision specifier"));
                return;
            }
            sqlite3_result_double(context, result);
            return;
        }
    }
    // With one argument the places stay 0, which also serves dates: the day number 45000.75
    // becomes 45000 when truncated and 45001 when rounded.
    double places = 0;
    if (count > 1 && !numberArgument(values[1], places)) {
        resultInvalidNumber(context);
        return;
    }
    const int whole = int(std::trunc(places));
    sqlite3_result_double(context, rounding ? roundDecimal(value, whole) : truncateDecimal(value, whole));
}

void trunc(sqlite3_context *context, int count, sqlite3_value **values)
{
    truncOrRound(context, count, values, false);
}

void round(sqlite3_context *context, int count, sqlite3_value **values)
{
    truncOrRound(context, count, values, true);
}

// Numbers are written from their value and not by SQLite's own conversion, so that the text
// functions agree with toChar and concatenate on how a number looks.
QString textOf(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return plainNumberText(sqlite3_value_double(value));
    return textArgument(value);
}

void substr(sqlite3_context *context, int count, sqlite3_value **values)
{
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(values[0]);
    double position = 0, length = 0;
    if (!numberArgument(values[1], position) || (count > 2 && !numberArgument(values[2], length))) {
        resultInvalidNumber(context);
        return;
    }
    // Positions count from 1, and 0 means 1. A negative one counts from the end: in \"ABCDE\", -2
    // becomes 5 - 2 + 1 = 4 and gives \"DE\". One that reaches before the first character, such as
    // -9, stays below 1 and gives null.
    qsizetype start = qsizetype(std::trunc(position));
    if (start == 0)
        start = 1;
    if (start < 0)
        start = text.size() + start + 1;
    // This check must precede mid(), which would quietly clip or return an empty text where null
    // is wanted. A length below 1 is refused here too, so the cast below sees at least 1.
    if (start < 1 || start > text.size() || (count > 2 && length < 1)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, count > 2 ? text.mid(start - 1, qsizetype(std::trunc(length))) : text.mid(start - 1));
}

void upper(sqlite3_context *context, int, sqlite3_value **values)
{
    if (isNullArgument(values[0]))
        sqlite3_result_null(context);
    else
        resultText(context, textOf(values[0]).toUpper());
}

void lower(sqlite3_context *context, int, sqlite3_value **values)
{
    if (isNullArgument(values[0]))
        sqlite3_result_null(context);
    else
        resultText(context, textOf(values[0]).toLower());
}

void initcap(sqlite3_context *context, int, sqlite3_value **values)
{
    if (isNullArgument(values[0])) {
        sqlite3_result_null(context);
        return;
    }
    // Everything is lowered first, then the first letter or digit after any other character is
    // raised. A digit uses up the start of its word: \"3RD-PARTY item\" becomes \"3rd-Party
    // Item\".
    QString text = textOf(values[0]).toLower();
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    resultText(context, text);
}

void pad(sqlite3_context *context, int count, sqlite3_value **values, bool left)
{
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(values[0]);
    double width = 0;
    if (!numberArgument(values[1], width)) {
        resultInvalidNumber(context);
        return;
    }
    const QString filler = count > 2 ? textArgument(values[2]) : QStringLiteral(" ");
    // A negative width counts as 0, and a fraction is dropped.
    const qsizetype target = qsizetype(std::max(0.0, std::trunc(width)));
    // A text already as long as the width is cut to it, on the right for both lpad and rpad. The
    // test for an empty filler also protects the loop below, which would never end if each turn
    // added nothing.
    if (text.size() >= target || filler.isEmpty()) {
        resultText(context, text.left(target));
        return;
    }
    QString padding;
    // Whole fillers are added until there are enough, then the excess is cut from the right: \"7\"
    // padded to 4 with \"ab\" needs 3 characters, so \"abab\" is cut to \"aba\", giving \"aba7\"
    // on the left or \"7aba\" on the right.
    while (padding.size() < target - text.size())
        padding += filler;
    padding.truncate(target - text.size());
    resultText(context, left ? padding + text : text + padding);
}

void lpad(sqlite3_context *context, int count, sqlite3_value **values)
{
    pad(context, count, values, true);
}

void rpad(sqlite3_context *context, int count, sqlite3_value **values)
{
    pad(context, count, values, false);
}

// The right side of a division: Oracle refuses a zero divisor (SQLite would give null).
void divisor(sqlite3_context *context, int, sqlite3_value **values)
{
    // Only a value that converts to zero is refused. Null, and text that is not a number, go on to
    // the division unchanged and with their own type.
    double number = 0;
    if (!isNullArgument(values[0]) && numberArgument(values[0], number) && number == 0) {
        resultError(context, QStringLiteral("ORA-01476: divisor is equal to zero"));
        return;
    }
    sqlite3_result_value(context, values[0]);
}

// Oracle's concatenation of any number of operands: nulls are skipped, numbers written as the
// server writes them (1.0 → "1"), and an empty result is null, as Oracle's empty text is.
void concatenate(sqlite3_context *context, int count, sqlite3_value **values)
{
    // Operands in plain ASCII (codes, dates as texts: nearly all) are joined as their bytes
    // stand; any other goes through QString, which writes malformed UTF-8 as U+FFFD.
    QByteArray joined;
    // Cleared by the first byte outside ASCII, which ends both loops; what was joined so far is
    // then dropped.
    bool ascii = true;
    for (int index = 0; index < count && ascii; ++index) {
        const int type = sqlite3_value_type(values[index]);
        if (type == SQLITE_NULL)
            continue;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            joined += plainNumberText(sqlite3_value_double(values[index])).toLatin1();
            continue;
        }
        // The text is asked for before its size, because this call may convert the value to UTF-8
        // and the byte count must be that of the converted text.
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(values[index]));
        const int size = sqlite3_value_bytes(values[index]);
        for (int at = 0; at < size && ascii; ++at)
            ascii = static_cast<unsigned char>(text[at]) < 0x80;
        joined.append(text, size);
    }
    // The buffer is local to this call, so SQLite is told to take its own copy (SQLITE_TRANSIENT).
    if (ascii) {
        if (joined.isEmpty())
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
        return;
    }
    // Starts over from the first operand, since the first pass may have stopped anywhere.
    QString result;
    for (int index = 0; index < count; ++index)
        if (!isNullArgument(values[index]))
            result += textOf(values[index]);
    if (result.isEmpty())
        sqlite3_result_null(context);
    else
        resultText(context, result);
}

// What SQLite runs for each function of the dialect's table that it does not have, by the name
// the translation writes.
struct Implementation {
    // Must equal the name in the dialect's table exactly, case included.
    const char *sqliteName;
    SqliteFunction function;
};
// A table function that SQLite does not have needs a row here; without one, registering fails and
// the connection cannot be set up.
const Implementation implementations[] = {
    {"norva_eq", equalValues},
    {"norva_divisor", divisor},
    {"norva_sysdate", sysdate},
    {"norva_user", user},
    {"norva_to_date", toDate},
    {"norva_to_char", toChar},
    {"norva_to_char_date", toCharDate},
    {"norva_to_number", toNumber},
    {"norva_last_day", lastDay},
    {"norva_add_months", addMonths},
    {"norva_months_between", monthsBetween},
    {"norva_trunc", trunc},
    {"norva_round", round},
    {"norva_substr", substr},
    {"norva_upper", upper},
    {"norva_lower", lower},
    {"norva_initcap", initcap},
    {"norva_lpad", lpad},
    {"norva_rpad", rpad},
    {"norva_concat", concatenate},
};

SqliteFunction implementationOf(const char *sqliteName)
{
    for (const Implementation &implementation : implementations)
        if (qstrcmp(implementation.sqliteName, sqliteName) == 0)
            return implementation.function;
    return nullptr;
}

} // namespace

// An arguments value of -1 accepts any number of them. No destructor is registered for userData,
// so it stays the caller's to keep alive and to free.
void createSqliteFunction(sqlite3 *database, const char *name, int arguments, int flags, void *userData,
                          SqliteFunction function)
{
    if (sqlite3_create_function_v2(database, name, arguments, flags, userData, function, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw db::Error(QStringLiteral("ORA-01034: ORACLE not available (the server function %1 with %2 arguments "
                                       "could not be registered: %3)")
                            .arg(QString::fromLatin1(name))
                            .arg(arguments)
                            .arg(QString::fromUtf8(sqlite3_errmsg(database))));
}

namespace {

// Registers the table's functions that need registering, those that read the session only when
// session is not null.
void registerFunctions(sqlite3 *database, Session *session)
{
    int count = 0;
    const DialectFunction *functions = dialectFunctions(count);
    for (const DialectFunction &function : std::span(functions, size_t(count))) {
        // Functions marked builtIn are left to SQLite. Without a session, those that depend on one
        // stay unregistered, so a statement that names them fails instead of running on a null
        // session.
        if (function.builtIn || (!session && !function.deterministic))
            continue;
        const SqliteFunction implementation = implementationOf(function.sqliteName);
        if (!implementation)
            throw db::Error(QStringLiteral("ORA-01034: ORACLE not available (the server function %1 has no implementation)")
                                .arg(QString::fromLatin1(function.sqliteName)));
        // A function that reads the session (NLS settings, user, clock) gives one answer for the
        // same arguments throughout a statement's run, as on Oracle, where SYSDATE and the NLS
        // settings hold for the whole statement: flagged deterministic, SQLite computes a call
        // whose arguments are constant once per run instead of once per row (the settings may
        // change between runs, and every run computes it again). Such a function may not be
        // kept in the schema (an index, a view, a trigger): what it gave there could change.
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | (function.deterministic ? 0 : SQLITE_DIRECTONLY);
        if (function.mostArguments < 0) {
            createSqliteFunction(database, function.sqliteName, -1, flags, session, implementation);
            continue;
        }
        // SQLite tells functions apart by name and argument count, so each accepted count is
        // registered by itself: from 1 to 3 makes three entries with one implementation, which
        // learns from its count argument which form was called. A call with any other count is
        // refused when the statement is prepared.
        for (int arguments = function.fewestArguments; arguments <= function.mostArguments; ++arguments)
            createSqliteFunction(database, function.sqliteName, arguments, flags, session, implementation);
    }
}

} // namespace

// Keeps the bare pointer: session must outlive every statement run on database. A failure throws
// db::Error and leaves the functions registered before it in place.
void registerDialectFunctions(sqlite3 *database, Session *session)
{
    registerFunctions(database, session);
}

// For a connection that has no session: it gets only the functions whose result depends on nothing
// but their arguments, which are also the ones SQLite accepts in an index or other schema text.
void registerDeterministicDialectFunctions(sqlite3 *database)
{
    registerFunctions(database, nullptr);
}

} // namespace server
