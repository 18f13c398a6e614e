#pragma once
#include <QString>
#include <QStringList>

namespace server {

// The values the session settings "norva.nls_date_format" and "norva.nls_date_language" take on
// PostgreSQL: what NORVA.SET_NLS_PARAMETERS sets them to, and the language for which the month
// names are Oracle's English ones (also the answer while the setting is unset).
QString postgresNlsDateFormat();   // "DD/MM/YYYY"
QString postgresNlsDateLanguage(); // "BRAZILIAN PORTUGUESE"
QString postgresDefaultDateLanguage(); // "AMERICAN"

// The statements that give a PostgreSQL database what the translation of the Oracle dialect
// calls beyond orafce: the schema norva_dialect with its functions (TO_CHAR and TO_DATE after the
// session's NLS settings, LAST_DAY, ADD_MONTHS, MONTHS_BETWEEN, TRUNC and ROUND on dates and
// numbers, SUBSTR, LPAD, RPAD, CHR, TO_NUMBER with Oracle's answers), usable by every role. Run
// once, in order, by the administrative user after CREATE EXTENSION orafce; running them again
// replaces the functions with the same ones.
QStringList postgresDialectObjects();

} // namespace server
