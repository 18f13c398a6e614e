#pragma once
#include <QDate>

namespace server {

// Oracle's date arithmetic on dates held as days since 30/12/1899 (the time of day as the
// fraction). Every function keeps the time of day unless it says otherwise.
namespace dates {

// A calendar day as its parts, in the proleptic Gregorian calendar QDate uses.
struct CalendarDay {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to the month's last
};

// Day counts of 01/01/0001 and 31/12/9999: the years a four-digit year writes, and within which
// the whole-number calendar below and QDate's agree (QDate has no year 0, the arithmetic does).
constexpr double firstDayOfYearOne = -693593;
constexpr double lastDayOfYear9999 = 2958465;

// Oracle's DATE holds whole seconds: days rounded to the nearest second (halves away from zero).
// Every date the embedded server stores or places in a day or a month goes through it first (the
// schema's SQL writes the same rounding as round(days * 86400) / 86400.0), so a date a hair before
// midnight belongs to the next day everywhere.
double wholeSeconds(double days);

// The calendar day of a day count (rounded to whole seconds), ignoring the time.
QDate calendarDate(double days);
// The same day as calendarDate, as parts: whole-number arithmetic, for the statements that ask on
// every row (QDate asks its calendar again for each part).
CalendarDay calendarDay(double days);
// The day count of a calendar day at midnight.
double dayCount(const QDate &date);
// The same for a day given by parts, which must form a valid date (as QDate's would).
double dayCount(int year, int month, int day);
// The days of a month of a year (28 to 31).
int daysInMonth(int year, int month);
// The fraction of the day (0 <= f < 1), of the day count rounded to whole seconds.
double timeOfDay(double days);

// The first day of the date's month, at midnight.
double monthStart(double days);
// The last day of the date's month, same time of day.
double lastDay(double days);
// The date months later (whole months; a fraction is dropped, toward zero). When the date is the
// last day of its month, or the target month is shorter, the result is the target month's last
// day.
double addMonths(double days, double months);
// Months from later back to earlier: whole when both dates have the same day of the month or are
// both month ends, otherwise whole months plus the difference of day and time over 31.
double monthsBetween(double later, double earlier);
// Truncates to the unit a format names: "DD"/"DDD"/"J" day (the default), "MM"/"MON"/"MONTH"
// month, "YYYY"/"YEAR"/"YY"/"Y" year, "Q" quarter, "HH"/"HH24" hour, "MI" minute. Returns false
// for any other unit.
bool truncate(double days, const QString &unit, double &result);
// Rounds to the unit a format names (day, month from the 16th, year from July); false for others.
bool round(double days, const QString &unit, double &result);

} // namespace dates
} // namespace server
