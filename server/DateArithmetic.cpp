#include "server/DateArithmetic.h"

#include <QString>
#include <cmath>

namespace server::dates {

namespace {
const QDate epoch(1899, 12, 30);

bool isMonthEnd(const QDate &date)
{
    return date.day() == date.daysInMonth();
}
} // namespace

QDate calendarDate(double days)
{
    return epoch.addDays(qint64(std::floor(days)));
}

double dayCount(const QDate &date)
{
    return double(epoch.daysTo(date));
}

double timeOfDay(double days)
{
    return days - std::floor(days);
}

double lastDay(double days)
{
    const QDate date = calendarDate(days);
    return dayCount(QDate(date.year(), date.month(), date.daysInMonth())) + timeOfDay(days);
}

double addMonths(double days, double months)
{
    const QDate date = calendarDate(days);
    const int whole = int(std::trunc(months));
    const QDate firstOfTarget = QDate(date.year(), date.month(), 1).addMonths(whole);
    int day = date.day();
    if (isMonthEnd(date) || day > firstOfTarget.daysInMonth())
        day = firstOfTarget.daysInMonth();
    return dayCount(QDate(firstOfTarget.year(), firstOfTarget.month(), day)) + timeOfDay(days);
}

double monthsBetween(double later, double earlier)
{
    const QDate a = calendarDate(later);
    const QDate b = calendarDate(earlier);
    const double whole = (a.year() - b.year()) * 12.0 + (a.month() - b.month());
    if (a.day() == b.day() || (isMonthEnd(a) && isMonthEnd(b)))
        return whole;
    const double dayPart = (a.day() + timeOfDay(later)) - (b.day() + timeOfDay(earlier));
    return whole + dayPart / 31.0;
}

bool truncate(double days, const QString &unit, double &result)
{
    const QString name = unit.trimmed().toUpper();
    const QDate date = calendarDate(days);
    if (name.isEmpty() || name == u"DD" || name == u"DDD" || name == u"J") {
        result = std::floor(days);
    } else if (name == u"MM" || name == u"MON" || name == u"MONTH" || name == u"RM") {
        result = dayCount(QDate(date.year(), date.month(), 1));
    } else if (name == u"YYYY" || name == u"YEAR" || name == u"YY" || name == u"Y" || name == u"SYYYY"
               || name == u"YYY") {
        result = dayCount(QDate(date.year(), 1, 1));
    } else if (name == u"Q") {
        result = dayCount(QDate(date.year(), (date.month() - 1) / 3 * 3 + 1, 1));
    } else if (name == u"HH" || name == u"HH24" || name == u"HH12") {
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
        result = dayCount(date.day() >= 16 ? first.addMonths(1) : first);
    } else if (name == u"YYYY" || name == u"YEAR" || name == u"YY" || name == u"Y") {
        result = dayCount(QDate(date.month() >= 7 ? date.year() + 1 : date.year(), 1, 1));
    } else {
        return false;
    }
    return true;
}

} // namespace server::dates
