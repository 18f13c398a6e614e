#pragma once
#include "platform/db/Export.h"

#include <QDate>
#include <QDateTime>

namespace db {

// A date and time counted as days since 30/12/1899, the time of day as the fraction. Day 0 is
// "no date" wherever a control can be empty.
class NORVA_DB_EXPORT DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : dayCount(days) {}

    // Builds a date-time from calendar parts; the parts must form a valid date.
    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime fromQDate(const QDate &date);
    static DateTime fromQDateTime(const QDateTime &dateTime);

    constexpr double days() const { return dayCount; }
    QDate date() const;
    QDateTime toQDateTime() const; // in local time, rounded to the millisecond
    bool isZero() const { return dayCount == 0.0; }

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.dayCount == b.dayCount; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.dayCount <=> b.dayCount; }

private:
    double dayCount = 0.0;
};

} // namespace db
