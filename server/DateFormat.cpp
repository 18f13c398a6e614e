/*
 * Writes and reads dates by Oracle date formats, and writes numbers by Oracle number patterns or
 * in plain form. A date format first goes through splitFormat, which keeps the split elements in a
 * table per thread; formatDate, parseDate and formatKeepsDay then walk that same element list, so
 * a new kind of element has to be considered in the switch of each. Month names come from the
 * NlsSettings passed in, and their letter case from the format. The number functions share no
 * state with the date side and scan their input on their own.
 */
#include "server/DateFormat.h"
#include "platform/db/Clock.h"

#include "server/DateArithmetic.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace server {

namespace {

// The year of the server's clock today: a year written with fewer digits than four is of its
// decade, century or millennium.
int currentYear()
{
    return db::Clock::today().year();
}

// The text is kept as the format wrote it because applyCase copies its letter case, and the
// meridian elements also depend on its dots and its length.
struct Element {
    // RoundYear2 and RoundYear4 print exactly as Year2 and Year4 do; the difference is in how
    // parseDate completes a short year.
    enum Kind { Literal, Day, DayOfYear, WeekDay, Month, MonthAbbreviation, MonthName, Year4, Year3,
                Year2, Year1, RoundYear2, RoundYear4, Hour24, Hour12, Minute, Second, Meridian };
    Kind kind = Literal;
    QString text; // literal text, or the element as written (for case)
    // Fill mode is in force here: FM toggles it for the elements after it, as Oracle reads it.
    bool fill = false;
};

// An Oracle date format split into its elements.
struct Split {
    QList<Element> elements;
    bool fillMode = false; // FM appears
    bool valid = false;    // every element is known
};

bool splitFormatText(const QString &format, QList<Element> &elements, bool &fillMode);

// Splits an Oracle date format into its elements. Statements use a handful of formats on every
// row, so the last ones split are kept; what it returns stays valid until the next call.
const Split &splitFormat(const QString &format)
{
    // One table per thread, so no lock is needed. The returned reference points into the table,
    // and a later call may clear it or move its entries while inserting.
    thread_local QHash<QString, Split> known;
    auto found = known.constFind(format);
    if (found == known.constEnd()) {
        // The whole table is dropped once it holds 65 formats, which bounds the memory when
        // statements build their formats as they run.
        if (known.size() > 64)
            known.clear();
        Split split;
        // An unknown format is kept too, with valid false, so it is not scanned again on each row.
        // Its list may hold the elements found before the bad one, which is why callers test valid
        // before walking it.
        split.valid = splitFormatText(format, split.elements, split.fillMode);
        found = known.insert(format, split);
    }
    return *found;
}

bool splitFormatText(const QString &format, QList<Element> &elements, bool &fillMode)
{
    fillMode = false;
    bool filling = false;
    struct Name { const char *name; Element::Kind kind; };
    // The first match wins, so a longer name must come before any name it starts with: MONTH
    // before MON, HH24 before HH, DDD before DD and DD before D. With DD first, "DDD" would split
    // into a day and a week day.
    static const Name names[] = {
        {"MONTH", Element::MonthName}, {"HH24", Element::Hour24}, {"HH12", Element::Hour12},
        {"YYYY", Element::Year4}, {"RRRR", Element::RoundYear4}, {"SYYYY", Element::Year4},
        {"DDD", Element::DayOfYear}, {"MON", Element::MonthAbbreviation}, {"YYY", Element::Year3},
        {"A.M.", Element::Meridian}, {"P.M.", Element::Meridian},
        {"DD", Element::Day}, {"MM", Element::Month}, {"YY", Element::Year2}, {"RR", Element::RoundYear2},
        {"HH", Element::Hour12}, {"MI", Element::Minute}, {"SS", Element::Second}, {"AM", Element::Meridian},
        {"PM", Element::Meridian}, {"FM", Element::Literal}, {"D", Element::WeekDay}, {"Y", Element::Year1},
    };
    int position = 0;
    while (position < format.size()) {
        const QChar c = format[position];
        // Quoted text is copied as one literal without its quotes, so letters inside it are not
        // taken for elements. A quote that is not closed makes the format invalid.
        if (c == u'"') {
            const int end = format.indexOf(u'"', position + 1);
            if (end < 0)
                return false;
            elements.append({Element::Literal, format.mid(position + 1, end - position - 1), filling});
            position = end + 1;
            continue;
        }
        // Each character that is not a letter, digits and blanks included, becomes a literal of
        // its own.
        if (!c.isLetter()) {
            elements.append({Element::Literal, QString(c), filling});
            ++position;
            continue;
        }
        bool matched = false;
        for (const Name &name : names) {
            const QString element = QString::fromLatin1(name.name);
            if (QStringView(format).mid(position, element.size()).compare(element, Qt::CaseInsensitive) == 0) {
                // FM adds no element. It flips filling for what follows, while fillMode stays true
                // once FM has been seen: in "FMDD/MM/FMYYYY" the day and month lose their zeros
                // and the year keeps its own.
                if (element == u"FM") {
                    fillMode = true;
                    filling = !filling;
                } else {
                    elements.append({name.kind, format.mid(position, element.size()), filling});
                }
                position += int(element.size());
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

// The first two letters of the pattern decide: "Mon" gives "Mar", "mon" gives "mar" and "MON"
// gives "MAR". The pattern must not be empty, since its first character is read without a check.
QString applyCase(const QString &word, const QString &pattern)
{
    if (pattern.size() >= 2 && pattern[0].isUpper() && pattern[1].isLower())
        return word.left(1).toUpper() + word.mid(1).toLower();
    if (pattern[0].isLower())
        return word.toLower();
    return word.toUpper();
}

// Appends value, padded with zeros to width unless in fill mode.
void appendPadded(QString &result, int value, int width, bool fillMode)
{
    if (value < 0) { // a year before 1: the sign among the zeros, as ever
        result += fillMode ? QString::number(value) : QString::number(value).rightJustified(width, u'0');
        return;
    }
    // Digits are gathered from the right and appended in reverse. Twelve places are enough for the
    // ten digits of the largest int, and the do loop gives 0 its one digit. The width is a
    // minimum, so a longer value is not cut.
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (!fillMode)
        for (int zeros = width - count; zeros > 0; --zeros)
            result += u'0';
    while (count > 0)
        result += QChar(digits[--count]);
}

} // namespace

// Month lists must run from January to December: formatDate indexes them with month - 1, and
// parseDate takes the place found plus 1 as the month.
NlsSettings NlsSettings::oracleDefault()
{
    return {QStringLiteral("DD-MON-RR"),
            {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
            {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
             "OCTOBER", "NOVEMBER", "DECEMBER"}};
}

NlsSettings NlsSettings::brazilian()
{
    return {QStringLiteral("DD/MM/YYYY"),
            {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
            {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
             QStringLiteral("ABRIL"), QStringLiteral("MAIO"), QStringLiteral("JUNHO"), QStringLiteral("JULHO"),
             QStringLiteral("AGOSTO"), QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),
             QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")}};
}

bool formatDate(double days, const QString &format, const NlsSettings &nls, QString &result, QString &error)
{
    // The elements belong to the thread's table, so nothing called while they are walked may split
    // another format.
    const Split &split = splitFormat(format);
    if (!split.valid) {
        error = QStringLiteral("ORA-01821: date format not recognized");
        return false;
    }
    // Rounded to the second so that 23:59:59.9996 does not print as the next minute's 60.
    const double seconds = std::round(dates::timeOfDay(days) * 86400.0);
    const double day = writtenDay(days);
    const dates::CalendarDay date = dates::calendarDay(day);
    const int secondOfDay = int(seconds) % 86400;
    const int hour = secondOfDay / 3600, minute = secondOfDay / 60 % 60, second = secondOfDay % 60;
    result.clear();
    for (const Element &element : split.elements) {
        const bool fill = element.fill;
        switch (element.kind) {
        case Element::Literal: result += element.text; break;
        case Element::Day: appendPadded(result, date.day, 2, fill); break;
        case Element::DayOfYear: appendPadded(result, dates::calendarDate(day).dayOfYear(), 3, fill); break;
        // QDate counts Monday as 1 and Sunday as 7; the remainder turns that into Sunday 1 to
        // Saturday 7.
        case Element::WeekDay: result += QString::number(dates::calendarDate(day).dayOfWeek() % 7 + 1); break;
        case Element::Month: appendPadded(result, date.month, 2, fill); break;
        case Element::MonthAbbreviation:
            result += applyCase(nls.monthAbbreviations.value(date.month - 1), element.text);
            break;
        case Element::MonthName: {
            QString name = applyCase(nls.monthNames.value(date.month - 1), element.text);
            // Outside fill mode a full name is padded with blanks to the longest name in the list,
            // so that columns line up: "MAIO" takes nine places, the length of "FEVEREIRO".
            if (!fill) {
                int widest = 0;
                for (const QString &each : nls.monthNames)
                    widest = std::max(widest, int(each.size()));
                name = name.leftJustified(widest);
            }
            result += name;
            break;
        }
        case Element::Year4:
        case Element::RoundYear4: appendPadded(result, date.year, 4, fill); break;
        // The remainder is padded again, so 2024 under YYY is written "024".
        case Element::Year3: appendPadded(result, date.year % 1000, 3, fill); break;
        case Element::Year2:
        case Element::RoundYear2: appendPadded(result, date.year % 100, 2, fill); break;
        case Element::Year1: result += QString::number(date.year % 10); break;
        case Element::Hour24: appendPadded(result, hour, 2, fill); break;
        // Midnight and noon are both written as 12, and 13 becomes 1.
        case Element::Hour12: appendPadded(result, hour % 12 == 0 ? 12 : hour % 12, 2, fill); break;
        case Element::Minute: appendPadded(result, minute, 2, fill); break;
        case Element::Second: appendPadded(result, second, 2, fill); break;
        case Element::Meridian: {
            const bool dotted = element.text.contains(u'.');
            const QString word = hour < 12 ? (dotted ? QStringLiteral("A.M.") : QStringLiteral("AM"))
                                           : (dotted ? QStringLiteral("P.M.") : QStringLiteral("PM"));
            result += applyCase(word, element.text);
            break;
        }
        }
    }
    return true;
}

double writtenDay(double days)
{
    return std::floor(days) + (std::round(dates::timeOfDay(days) * 86400.0) >= 86400.0 ? 1 : 0);
}

// True when the format writes exactly one day, one numeric month and one four-digit year, with
// nothing but punctuation between them. "DD/MM/YYYY" passes; "DD/MM/YY", month names, times, FM,
// and literals holding letters, digits or blanks do not.
bool formatKeepsDay(const QString &format)
{
    const Split &split = splitFormat(format);
    if (!split.valid || split.fillMode)
        return false;
    int days = 0, months = 0, years = 0;
    for (const Element &element : split.elements) {
        switch (element.kind) {
        case Element::Day: ++days; break;
        case Element::Month: ++months; break;
        case Element::Year4:
        case Element::RoundYear4: ++years; break;
        case Element::Literal:
            for (const QChar c : element.text)
                if (c.isLetterOrNumber() || c.isSpace())
                    return false;
            break;
        default: return false;
        }
    }
    return days == 1 && months == 1 && years == 1;
}

bool parseDate(const QString &text, const QString &format, const NlsSettings &nls, double &result, QString &error)
{
    const Split &split = splitFormat(format);
    if (!split.valid) {
        error = QStringLiteral("ORA-01821: date format not recognized");
        return false;
    }
    // Parts the format does not name keep these values: 1 January at midnight. The year starts at
    // -1 to mark it as not read, which no input can produce because readNumber accepts no sign.
    int year = -1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, hasMeridian = false;
    const QString input = text.trimmed();
    int position = 0;
    auto skipBlanks = [&] {
        while (position < input.size() && input[position].isSpace())
            ++position;
    };
    // Takes up to maxDigits digits and stops at the first other character. So "5/3/2024" needs no
    // zeros, and "05032024" under "DDMMYYYY" splits into 05, 03 and 2024 without separators. With
    // no digit at all, the error tells an input that ended from one with something else in that
    // place.
    auto readNumber = [&](int maxDigits, int &value) -> bool {
        skipBlanks();
        int digits = 0;
        value = 0;
        while (position < input.size() && digits < maxDigits && input[position].isDigit()) {
            value = value * 10 + input[position].digitValue();
            ++position;
            ++digits;
        }
        if (digits == 0) {
            error = position >= input.size() ? QStringLiteral("ORA-01840: input value not long enough for date format")
                                             : QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected");
            return false;
        }
        return true;
    };
    // Compares the names in list order without regard to case and gives back the month number. The
    // position moves past a name only when it matches, so the caller can try another list from the
    // same place. An empty name in the list would match anything.
    auto readName = [&](const QStringList &names, int &value) -> bool {
        skipBlanks();
        for (int index = 0; index < names.size(); ++index) {
            const QString &name = names[index];
            if (QStringView(input).mid(position, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                value = index + 1;
                position += int(name.size());
                return true;
            }
        }
        error = QStringLiteral("ORA-01843: not a valid month");
        return false;
    };
    for (const Element &element : split.elements) {
        int value = 0;
        switch (element.kind) {
        case Element::Literal: {
            for (const QChar c : element.text) {
                // A blank in the format accepts any number of blanks in the input, or none.
                if (c.isSpace()) {
                    skipBlanks();
                    continue;
                }
                if (position >= input.size())
                    break; // Oracle lets trailing format punctuation go unmatched
                const QChar got = input[position];
                // Punctuation stands for any other punctuation, so "05-03-2024" is read under
                // "DD/MM/YYYY". A letter or digit in the format must be matched exactly, case
                // included.
                if (got == c || (!got.isLetterOrNumber() && !c.isLetterOrNumber() && !got.isSpace())) {
                    ++position;
                } else {
                    error = QStringLiteral("ORA-01861: literal does not match format string");
                    return false;
                }
            }
            break;
        }
        case Element::Day:
            if (!readNumber(2, day))
                return false;
            break;
        case Element::Month:
            if (!readNumber(2, month))
                return false;
            if (month < 1 || month > 12) {
                error = QStringLiteral("ORA-01843: not a valid month");
                return false;
            }
            break;
        case Element::MonthAbbreviation:
            if (!readName(nls.monthAbbreviations, month))
                return false;
            break;
        case Element::MonthName:
            // A month name may also be typed as its abbreviation. When the second list matches,
            // error still holds the text of the first attempt, so it has a meaning only when
            // parseDate returns false.
            if (!readName(nls.monthNames, month) && !readName(nls.monthAbbreviations, month))
                return false;
            break;
        case Element::Year4:
        case Element::RoundYear4: {
            const int start = position;
            if (!readNumber(4, year))
                return false;
            // RRRR completes a short year: 49 becomes 2049 and 50 becomes 1950. Under YYYY the
            // same input stays year 49 or 50.
            if (element.kind == Element::RoundYear4 && position - start <= 2)
                year += year < 50 ? 2000 : 1900;
            break;
        }
        case Element::Year3:
            if (!readNumber(3, year))
                return false;
            year += currentYear() / 1000 * 1000; // the current millennium's, as Oracle reads YYY
            break;
        case Element::Year2:
            if (!readNumber(2, year))
                return false;
            // With the clock in 2024, "75" becomes 2075 here, while RR makes it 1975.
            year += currentYear() / 100 * 100; // the current century's, as Oracle reads YY
            break;
        case Element::RoundYear2: {
            const int start = position;
            // Up to four digits are taken although the element has two letters, so "05-MAR-1987"
            // is read under "DD-MON-RR" with its year as typed.
            if (!readNumber(4, year))
                return false;
            if (position - start <= 2)
                year += year < 50 ? 2000 : 1900;
            break;
        }
        case Element::Year1:
            if (!readNumber(1, year))
                return false;
            year += currentYear() / 10 * 10; // the current decade's, as Oracle reads Y
            break;
        case Element::Hour24:
        case Element::Hour12:
            if (!readNumber(2, hour))
                return false;
            // The two clocks have different ranges: 0 is valid under HH24 but not under HH12,
            // where midnight is typed as 12.
            if ((element.kind == Element::Hour24 && hour > 23) || (element.kind == Element::Hour12 && (hour < 1 || hour > 12))) {
                error = element.kind == Element::Hour24 ? QStringLiteral("ORA-01850: hour must be between 0 and 23")
                                                        : QStringLiteral("ORA-01849: hour must be between 1 and 12");
                return false;
            }
            break;
        case Element::Minute:
            if (!readNumber(2, minute))
                return false;
            if (minute > 59) {
                error = QStringLiteral("ORA-01851: minutes must be between 0 and 59");
                return false;
            }
            break;
        case Element::Second:
            if (!readNumber(2, second))
                return false;
            if (second > 59) {
                error = QStringLiteral("ORA-01852: seconds must be between 0 and 59");
                return false;
            }
            break;
        case Element::Meridian:
            skipBlanks();
            hasMeridian = true;
            // The first letter alone decides between the halves of the day; the position then
            // moves by the length the element has in the format.
            pm = input.mid(position, 1).compare(u"P", Qt::CaseInsensitive) == 0;
            position += int(element.text.size());
            break;
        case Element::DayOfYear:
        case Element::WeekDay:
            if (!readNumber(element.kind == Element::DayOfYear ? 3 : 1, value))
                return false;
            break;
        }
    }
    skipBlanks();
    // Input left over after the last element is an error, so "05/03/2024 10:00" is refused under
    // "DD/MM/YYYY".
    if (position < input.size()) {
        error = QStringLiteral("ORA-01830: date format picture ends before converting entire input string");
        return false;
    }
    if (year < 0)
        year = currentYear();
    // Done after the loop because the mark may stand before or after the hour. 12 AM becomes 0, 12
    // PM stays 12 and 3 PM becomes 15.
    if (hasMeridian)
        hour = hour % 12 + (pm ? 12 : 0);
    if (year < 1 || year > 9999) {
        error = QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        return false;
    }
    // The day can be checked only now, since the month and year it depends on may follow it in the
    // format. The month is already within 1 to 12, as daysInMonth requires.
    if (day < 1 || day > dates::daysInMonth(year, month)) {
        error = QStringLiteral("ORA-01847: day of month must be between 1 and last day of month");
        return false;
    }
    // Assigned last, so a failed parse leaves the caller's result untouched. The time becomes the
    // fraction: 18:00:00 is 64800 / 86400 = 0.75.
    result = dates::dayCount(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

// Scans the pattern once to count its places, then lays out the rounded number. Apart from a
// leading FM it knows 9, 0, one decimal mark (. or D) and group marks (, or G) before it; anything
// else returns false with result untouched.
bool formatNumber(double number, const QString &format, QString &result)
{
    QString pattern = format.trimmed().toUpper();
    bool fill = false;
    if (pattern.startsWith(u"FM")) {
        fill = true;
        pattern = pattern.mid(2);
    }
    int integerPlaces = 0, decimals = 0, firstZero = -1;
    bool afterPoint = false;
    QList<int> groupPositions; // integer places to the right of each group separator
    for (const QChar c : pattern) {
        if (c == u'9' || c == u'0') {
            if (afterPoint) {
                ++decimals;
            } else {
                // The leftmost 0 marks where zeros start to be written: "9909" has it at place 2
                // of 4, so 5 is written as "05".
                if (c == u'0' && firstZero < 0)
                    firstZero = integerPlaces;
                ++integerPlaces;
            }
        } else if (c == u'.' || c == u'D') {
            if (afterPoint)
                return false;
            afterPoint = true;
        } else if (c == u',' || c == u'G') {
            if (afterPoint)
                return false;
            // Records how many integer places stand to the left of the mark: 3 for "999,999".
            groupPositions.append(integerPlaces);
        } else {
            return false;
        }
    }
    const double scale = std::pow(10.0, decimals);
    // The small addend helps halves stored a hair low: 1.005 * 100 is 100.49999999999999, which
    // would round to 100, but with it rounds to 101 and gives 1.01.
    const double magnitude = std::round(std::fabs(number) * scale + 1e-9) / scale;
    QString digits = QString::number(magnitude, 'f', decimals);
    QString integerPart = digits.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    // With no 0 in the pattern, a zero before the point is left out, so 0.5 under "9.99" has the
    // digits ".50". Without decimals the "0" stays, or nothing would be written.
    if (integerPart == u"0" && (firstZero < 0 || firstZero > integerPlaces - 1))
        integerPart = decimals > 0 ? QString() : QStringLiteral("0");
    const int width = int(pattern.size()) + 1;
    // A number too large for the pattern is no failure: 1000 under "999" gives "###" and true.
    if (integerPart.size() > integerPlaces) {
        result = QString(width - 1, u'#');
        return true;
    }
    if (firstZero >= 0)
        integerPart = integerPart.rightJustified(integerPlaces - firstZero, u'0');
    // Group separators at the places the format put them, counted from the left of the format.
    QString grouped;
    const int leadingPlaces = integerPlaces - int(integerPart.size());
    for (int place = 0; place < integerPlaces; ++place) {
        // A separator is written only after a digit. 1234 under "999,999" leaves 2 places empty
        // and has its mark at 3, giving "1,234"; 123 leaves 3 empty and gets no comma.
        if (groupPositions.contains(place) && place > leadingPlaces)
            grouped += u',';
        if (place >= leadingPlaces)
            grouped += integerPart[place - leadingPlaces];
    }
    QString text = grouped;
    if (decimals > 0)
        text += u'.' + fraction;
    // The sign depends on the rounded value, so -0.001 under "9.99" does not become a negative
    // zero.
    text.prepend(number < 0 && magnitude != 0 ? u'-' : u' ');
    result = fill ? text.trimmed() : text.rightJustified(width);
    // The sign's place is the format's first place: a positive number gives up one blank.
    if (!fill && result.startsWith(u' '))
        result.remove(0, 1);
    return true;
}

QString plainNumberText(double number)
{
    if (std::isnan(number) || std::isinf(number))
        return number > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    QString text = QString::number(number, 'f', 15);
    if (std::fabs(number) >= 1e15)
        text = QString::number(number, 'f', 0);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Fifteen decimals can show binary noise (0.1 + 0.2): keep 15 significant digits.
    const QString compact = QString::number(number, 'g', 15);
    // For 100.1 the fixed text is "100.099999999999994" and the compact one "100.1". The compact
    // form is passed over when it needs an exponent: 0.00001 would read "1e-05", so the fixed text
    // stays.
    if (!compact.contains(u'e'))
        text = compact;
    // The zero before the point is dropped: 0.5 becomes ".5" and -0.5 becomes "-.5".
    if (text.startsWith(u"0."))
        text = text.mid(1);
    else if (text.startsWith(u"-0."))
        text = u'-' + text.mid(2);
    return text;
}

} // namespace server
