#pragma once
#include <QDate>

namespace ui {

// The parts of a date as the date edit shows it, "dd/mm/yyyy".
enum class DatePart { Day, Month, Year };

// The part of "dd/mm/yyyy" that the text cursor at position (0 before the first character) stands
// in or right after: 0 to 2 the day, 3 to 5 the month, 6 on the year.
DatePart datePartAt(int position);

// date moved by steps (negative: back) of part: days, months or years. A month or year step onto
// a shorter month keeps to its last day (31/01 plus a month is 29/02 in a leap year). An invalid
// date stays invalid.
QDate steppedDate(QDate date, DatePart part, int steps);

} // namespace ui
