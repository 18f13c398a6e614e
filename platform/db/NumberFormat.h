#pragma once
#include "platform/db/Export.h"
#include "platform/db/FormatSettings.h"

#include <QString>

namespace db {

// Formats a number with a pattern of the "#,##0.000" kind: "," asks for thousands groups, the
// count of "0"/"#" after "." gives the decimals ("0" fixed, "#" only when needed); the separators
// come from settings. An empty pattern gives the plain form (no groups, no trailing zeros).
NORVA_DB_EXPORT QString formatNumber(double value, const QString &pattern,
                                     const FormatSettings &settings = FormatSettings::current());

// Formats a date-time with a pattern of d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss and literal
// characters, as the module's short date format is written ("dd/mm/yyyy").
NORVA_DB_EXPORT QString formatDateTime(const class DateTime &value, const QString &pattern);

// Parses text in the module's short date format ("dd/mm/yyyy"), optionally followed by a time
// "hh:nn[:ss]". Returns false when the text is not a valid date.
NORVA_DB_EXPORT bool parseDateTime(const QString &text, class DateTime &result,
                                   const FormatSettings &settings = FormatSettings::current());

// Parses a number: optional blanks and sign, digits, and a fraction after a point or after the
// settings' decimal separator, optionally an exponent. No thousands separators. Returns false for
// anything else (including the empty text).
NORVA_DB_EXPORT bool parseNumber(const QString &text, double &result,
                                 const FormatSettings &settings = FormatSettings::current());

} // namespace db
