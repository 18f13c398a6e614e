#pragma once
#include <QString>
#include <QStringList>

namespace server {

// A session's national-language settings for dates: the default format and the month names.
struct NlsSettings {
    QString dateFormat;
    QStringList monthAbbreviations; // 12 entries, upper case
    QStringList monthNames;         // 12 entries, upper case

    // Oracle's defaults: "DD-MON-RR" with English month names.
    static NlsSettings oracleDefault();
    // The suite's settings: "DD/MM/YYYY" with Brazilian Portuguese month names.
    static NlsSettings brazilian();
};

// Writes a date (days since 30/12/1899) with an Oracle date format: DD, D, DDD, MM, MON, MONTH,
// YYYY, YYY, YY, Y, RRRR, RR, HH, HH12, HH24, MI, SS, AM/PM, FM, quoted text and punctuation.
// The case of MON/MONTH follows the element's (MON → MAR, Mon → Mar). Returns false, with error
// set to the server's message, for an element it does not know.
bool formatDate(double days, const QString &format, const NlsSettings &nls, QString &result, QString &error);

// Reads text with an Oracle date format (the elements above; any punctuation in the text matches
// any punctuation of the format). Returns false with error set to the server's message
// (ORA-01843, ORA-01847, ORA-01858, ORA-01861, ORA-01830, ORA-01840, …) when the text does not fit.
bool parseDate(const QString &text, const QString &format, const NlsSettings &nls, double &result,
               QString &error);

// True when format holds the day (DD), the month (MM) and the four-digit year (YYYY or RRRR) once
// each, outside fill mode, with only punctuation between them ("DD/MM/YYYY"): then writing a date
// of the years 1 to 9999 with it and reading the text back with it gives the day formatDate wrote
// (see writtenDay), at midnight, and TO_DATE of a date may skip the text.
bool formatKeepsDay(const QString &format);
// The day formatDate writes for a date: its own, or the next when the time rounds to midnight.
double writtenDay(double days);

// Writes a number with an Oracle number format of 9, 0, ".", "D", ",", "G", a leading "FM" and
// "S"/"MI" left out: one place is kept for the sign ("99" writes 1 as " 1"), "#" fills the width
// when the number does not fit. Returns false for a format it cannot read.
bool formatNumber(double number, const QString &format, QString &result);
// The plain text of a number as the server writes it without a format: no trailing zeros, no
// leading zero before the point (0.5 → ".5"), up to 38 significant digits.
QString plainNumberText(double number);

} // namespace server
