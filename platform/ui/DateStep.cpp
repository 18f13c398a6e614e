/*
 * Turns a cursor position in the date text into a date part, and moves a date by that part;
 * neither function keeps state.
 */
#include "platform/ui/DateStep.h"

namespace ui {

DatePart datePartAt(int position)
{
    // Position 2 stands right after the second day digit, so it still counts as the day; 5
    // likewise is still the month.
    if (position <= 2)
        return DatePart::Day;
    if (position <= 5)
        return DatePart::Month;
    return DatePart::Year;
}

QDate steppedDate(QDate date, DatePart part, int steps)
{
    if (!date.isValid())
        return date;
    switch (part) {
    case DatePart::Day:
        return date.addDays(steps);
    case DatePart::Month:
        return date.addMonths(steps);
    case DatePart::Year:
        return date.addYears(steps);
    }
    return date;
}

} // namespace ui
