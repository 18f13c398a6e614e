/*
 * Converts calendar values to and from a double that counts days, using QDate arithmetic for the
 * whole part and a share of the day for the time.
 */
#include "platform/db/DateTime.h"

#include <cmath>

namespace db {

namespace {
const QDate epoch(1899, 12, 30);
constexpr double millisecondsPerDay = 86400000.0;
} // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    const double days = double(epoch.daysTo(QDate(year, month, day)));
    // Noon on 01/01/1900 is 2 days after the epoch plus 43200 / 86400, so 2.5.
    return DateTime(days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

DateTime DateTime::fromQDate(const QDate &date)
{
    return DateTime(double(epoch.daysTo(date)));
}

DateTime DateTime::fromQDateTime(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    return DateTime(double(epoch.daysTo(dateTime.date())) + time.msecsSinceStartOfDay() / millisecondsPerDay);
}

QDate DateTime::date() const
{
    return epoch.addDays(qint64(std::floor(dayCount)));
}

QDateTime DateTime::toQDateTime() const
{
    // Rounding down, not towards zero, keeps the time of day positive before the epoch: -0.25 is
    // day -1 plus 0.75, so 29/12/1899 18:00.
    const double whole = std::floor(dayCount);
    qint64 milliseconds = qint64(std::llround((dayCount - whole) * millisecondsPerDay));
    QDate day = epoch.addDays(qint64(whole));
    if (milliseconds >= qint64(millisecondsPerDay)) { // rounding reached midnight
        day = day.addDays(1);
        milliseconds = 0;
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(milliseconds)));
}

} // namespace db
