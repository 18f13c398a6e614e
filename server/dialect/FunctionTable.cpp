/*
 * Ties each Oracle name and form to its SQLite function and its PostgreSQL text in one constant
 * table, and answers lookups over it. Name and form together identify a row, because TO_CHAR has
 * both a Call and a Helper row. The pointers handed out lead into that static table, so they stay
 * valid for the whole run and callers must not free them.
 */
#include "server/dialect/FunctionTable.h"

#include <iterator>

namespace server {

namespace {

using Form = DialectFunction::Form;

// The only list of the dialect's functions: the translation reads its names, each connection
// registers what the names call.
const DialectFunction functions[] = {
    {"DECODE", Form::Helper, "norva_eq", nullptr, 2, 2, false, true},
    {"/", Form::Helper, "norva_divisor", nullptr, 1, 1, false, true},
    {"SYSDATE", Form::Word, "norva_sysdate", "LOCALTIMESTAMP(0)", 0, 0, false, false},
    {"USER", Form::Word, "norva_user", "UPPER(SESSION_USER::text)", 0, 0, false, false},
    {"TO_DATE", Form::Call, "norva_to_date", "norva_dialect.to_date", 1, 2, false, false},
    {"TO_CHAR", Form::Call, "norva_to_char", "norva_dialect.to_char", 1, 2, false, false},
    {"TO_CHAR", Form::Helper, "norva_to_char_date", "norva_dialect.to_char", 1, 1, false, false},
    {"TO_NUMBER", Form::Call, "norva_to_number", "norva_dialect.to_number", 1, 1, false, true},
    {"LAST_DAY", Form::Call, "norva_last_day", "norva_dialect.last_day", 1, 1, false, true},
    {"ADD_MONTHS", Form::Call, "norva_add_months", "norva_dialect.add_months", 2, 2, false, true},
    {"MONTHS_BETWEEN", Form::Call, "norva_months_between", "norva_dialect.months_between", 2, 2, false, true},
    {"TRUNC", Form::Call, "norva_trunc", "norva_dialect.trunc", 1, 2, false, true},
    {"ROUND", Form::Call, "norva_round", "norva_dialect.round", 1, 2, false, true},
    {"SUBSTR", Form::Call, "norva_substr", "norva_dialect.substr", 2, 3, false, true},
    {"UPPER", Form::Call, "norva_upper", "upper", 1, 1, false, true},
    {"LOWER", Form::Call, "norva_lower", "lower", 1, 1, false, true},
    {"INITCAP", Form::Call, "norva_initcap", "initcap", 1, 1, false, true},
    {"LPAD", Form::Call, "norva_lpad", "norva_dialect.lpad", 2, 3, false, true},
    {"RPAD", Form::Call, "norva_rpad", "norva_dialect.rpad", 2, 3, false, true},
    {"||", Form::Helper, "norva_concat", "concat", 1, -1, false, true},
    // SQLite's own
    {"NVL", Form::Call, "coalesce", "coalesce", 2, 2, true, true},
    {"GREATEST", Form::Call, "max", "greatest", 1, -1, true, true},
    {"LEAST", Form::Call, "min", "least", 1, -1, true, true},
    {"POWER", Form::Call, "pow", "power", 2, 2, true, true},
    {"CEIL", Form::Call, "ceil", "ceil", 1, 1, true, true},
    {"FLOOR", Form::Call, "floor", "floor", 1, 1, true, true},
    {"CHR", Form::Call, "char", "norva_dialect.chr", 1, 1, true, true},
};

} // namespace

const DialectFunction *findDialectFunction(const QString &oracleName, DialectFunction::Form form)
{
    // The comparison is case-sensitive: "to_date" finds nothing where "TO_DATE" does. The first
    // match wins, so a second row with the same name and form would never be reached.
    for (const DialectFunction &function : functions)
        if (function.form == form && oracleName == QLatin1String(function.oracleName))
            return &function;
    return nullptr;
}

QString dialectFunctionName(const char *oracleName, DialectFunction::Form form, DialectTarget target)
{
    const DialectFunction *function = findDialectFunction(QString::fromLatin1(oracleName), form);
    // An empty result has two causes: no such row, or a row whose text for this target is nullptr.
    return function ? function->targetText(target) : QString();
}

QString DialectFunction::targetText(DialectTarget target) const
{
    // fromLatin1 turns nullptr into a null string, so the DECODE and "/" rows give an empty text
    // for PostgreSQL, and a caller must not build a call from it.
    return QString::fromLatin1(target == DialectTarget::Postgres ? postgresText : sqliteName);
}

const DialectFunction *dialectFunctions(int &count)
{
    // The returned pointer no longer carries the array's length, so count has to go with it.
    count = int(std::size(functions));
    return functions;
}

QStringList postgresDialectFunctionNames()
{
    QStringList names;
    // Word rows are skipped because they hold expressions such as LOCALTIMESTAMP(0), not function
    // names. norva_dialect.to_char stands in two rows and is listed once.
    for (const DialectFunction &function : functions)
        if (function.postgresText && function.form != Form::Word && !names.contains(QLatin1String(function.postgresText)))
            names.append(QString::fromLatin1(function.postgresText));
    return names;
}

} // namespace server
