/*
 * Converts between day counts and calendar parts, and builds month, truncation and rounding
 * operations on that pair. Typically calendarDay rounds a count to whole seconds and splits it,
 * the operation changes the parts, and dayCount turns them back into a count. Operations that keep
 * the time add timeOfDay at the end; it rounds the same way as calendarDay, so day and time agree
 * next to midnight.
 */
#include "server/DateArithmetic.h"

#include <QString>
#include <cmath>

namespace server::dates {

namespace {
const QDate epoch(1899, 12, 30);

} // namespace

double wholeSeconds(double days)
{
    constexpr double secondsPerDay = 86400;
    return std::round(days * secondsPerDay) / secondsPerDay;
}

QDate calendarDate(double days)
{
    return epoch.addDays(qint64(std::floor(wholeSeconds(days))));
}

namespace {
// Days from 01/03/0000 to 30/12/1899, the arithmetic's day 0 and the server's.
constexpr qint64 epochShift = 693899;
} // namespace

CalendarDay calendarDay(double days)
{
    const double whole = std::floor(wholeSeconds(days));
    // Outside years 1 to 9999 QDate decides, since it has no year 0. Inside them the shifted count
    // is at least 306, so the integer divisions below round down as they need to.
    if (!(whole >= firstDayOfYearOne && whole <= lastDayOfYear9999)) {
        const QDate date = calendarDate(days);
        return {date.year(), date.month(), date.day()};
    }
    // Counted in 400-year cycles from a 1 March, so that the leap day ends each year.
    const qint64 shifted = qint64(whole) + epochShift;
    const qint64 cycle = shifted / 146097;
    const qint64 dayOfCycle = shifted - cycle * 146097;
    // Takes the leap days out before dividing by 365. Day 1460 is the 29 February that ends the
    // fourth year: (1460 - 1) / 365 gives year 3, where a plain 1460 / 365 would give 4.
    const qint64 yearOfCycle = (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
    const qint64 dayOfYear = dayOfCycle - (365 * yearOfCycle + yearOfCycle / 4 - yearOfCycle / 100);
    // Five months from March span 153 days. Day 31 gives (155 + 2) / 153 = 1, April, and the day
    // line then gives 31 - 31 + 1 = 1.
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February close a year that began the March before, so their calendar year is one
    // higher.
    return {int(yearOfCycle + cycle * 400 + (month <= 2 ? 1 : 0)), month, day};
}

double dayCount(const QDate &date)
{
    return double(epoch.daysTo(date));
}

double dayCount(int year, int month, int day)
{
    if (year < 1)
        return dayCount(QDate(year, month, day));
    // The inverse of calendarDay, on the same March-based years. 30/12/1899 has cycle 4, year 299
    // and day 304, which make 584388 + 109511 = 693899, and the shift brings that to 0.
    const qint64 marchYear = year - (month <= 2 ? 1 : 0);
    const qint64 cycle = marchYear / 400;
    const qint64 yearOfCycle = marchYear - cycle * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfCycle = yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
    return double(cycle * 146097 + dayOfCycle - epochShift);
}

int daysInMonth(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    // The month must be 1 to 12, as nothing checks the index.
    return lengths[month - 1];
}

double timeOfDay(double days)
{
    const double rounded = wholeSeconds(days);
    return rounded - std::floor(rounded);
}

double monthStart(double days)
{
    const CalendarDay day = calendarDay(days);
    return dayCount(day.year, day.month, 1);
}

double lastDay(double days)
{
    const CalendarDay date = calendarDay(days);
    return dayCount(date.year, date.month, daysInMonth(date.year, date.month)) + timeOfDay(days);
}

double addMonths(double days, double months)
{
    const CalendarDay date = calendarDay(days);
    const int whole = int(std::trunc(months));
    // The target month counted from year 0; before year 1 QDate's calendar (no year 0) decides.
    const qint64 target = qint64(date.year) * 12 + (date.month - 1) + whole;
    int year = int(target / 12), month = int(target % 12) + 1;
    // A target below 12 falls before year 1, where the division and remainder above would give
    // year 0 or a month below 1.
    if (date.year < 1 || target < 12) {
        const QDate firstOfTarget = QDate(date.year, date.month, 1).addMonths(whole);
        year = firstOfTarget.year();
        month = firstOfTarget.month();
    }
    const int targetLength = daysInMonth(year, month);
    int day = date.day;
    // A month end stays a month end: 28/02/2023 plus one month is 31/03/2023, and 31/01/2023 plus
    // one is 28/02/2023.
    if (day == daysInMonth(date.year, date.month) || day > targetLength)
        day = targetLength;
    return dayCount(year, month, day) + timeOfDay(days);
}

double monthsBetween(double later, double earlier)
{
    const CalendarDay a = calendarDay(later);
    const CalendarDay b = calendarDay(earlier);
    const double whole = (a.year - b.year) * 12.0 + (a.month - b.month);
    if (a.day == b.day || (a.day == daysInMonth(a.year, a.month) && b.day == daysInMonth(b.year, b.month)))
        return whole;
    // From 10/01 at midnight to 15/03 at noon there are 2 whole months and 5.5 days, so 2 + 5.5 /
    // 31.
    const double dayPart = (a.day + timeOfDay(later)) - (b.day + timeOfDay(earlier));
    return whole + dayPart / 31.0;
}

bool truncate(double days, const QString &unit, double &result)
{
    const QString name = unit.trimmed().toUpper();
    const CalendarDay date = calendarDay(days);
    if (name.isEmpty() || name == u"DD" || name == u"DDD" || name == u"J") {
        result = std::floor(days);
    } else if (name == u"MM" || name == u"MON" || name == u"MONTH" || name == u"RM") {
        result = dayCount(date.year, date.month, 1);
    } else if (name == u"YYYY" || name == u"YEAR" || name == u"YY" || name == u"Y" || name == u"SYYYY"
               || name == u"YYY") {
        result = dayCount(date.year, 1, 1);
    } else if (name == u"Q") {
        // The integer division finds the quarter's first month: August gives 7 / 3 * 3 + 1 = 7,
        // July.
        result = dayCount(date.year, (date.month - 1) / 3 * 3 + 1, 1);
    } else if (name == u"HH" || name == u"HH24" || name == u"HH12") {
        // The small addend keeps an exact hour, whose fraction may be stored a hair low, from
        // falling into the hour before.
        result = std::floor(days) + std::floor(timeOfDay(days) * 24.0 + 1e-9) / 24.0;
    } else if (name == u"MI") {
        result = std::floor(days) + std::floor(timeOfDay(days) * 1440.0 + 1e-9) / 1440.0;
    } else {
        return false;
    }
    return true;
}

bool round(double days, const QString &unit, double &result)
{
    const QString name = unit.trimmed().toUpper();
    const QDate date = calendarDate(days);
    if (name.isEmpty() || name == u"DD" || name == u"DDD" || name == u"J") {
        result = std::floor(days + 0.5);
    } else if (name == u"MM" || name == u"MON" || name == u"MONTH") {
        const QDate first(date.year(), date.month(), 1);
        // Stepping from the first of the month lets QDate carry December into the next January.
        result = dayCount(date.day() >= 16 ? first.addMonths(1) : first);
    } else if (name == u"YYYY" || name == u"YEAR" || name == u"YY" || name == u"Y") {
        result = dayCount(QDate(date.month() >= 7 ? date.year() + 1 : date.year(), 1, 1));
    } else {
        return false;
    }
    return true;
}

} // namespace server::dates
