/*
 * Turns numbers and date-times into text and back. Number formatting first makes digits with a
 * point, whatever the settings, then takes off the sign, groups the integer part and puts in the
 * configured separators; number parsing goes the other way and turns the decimal separator into a
 * point before converting. Date formatting walks its pattern one run of equal letters at a time,
 * while date parsing takes field order and separator from the short date format. Both parsers
 * write to result just before returning true, so a failed call leaves it untouched.
 */
#include "platform/db/NumberFormat.h"

#include "platform/db/DateTime.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace db {

namespace {

// Digits of value with at most maxDecimals decimals and at least minDecimals, point as separator.
QString fixedDigits(double value, int minDecimals, int maxDecimals)
{
    QString digits = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        // A maximum above the minimum is at least 1, so a point is present here. With 1 to 3
        // decimals 2.500 is cut to 2.5; with 0 to 2 decimals 3.00 is cut to 3.
        qsizetype end = digits.size();
        const qsizetype point = digits.indexOf(QLatin1Char('.'));
        const qsizetype keep = point + 1 + minDecimals;
        while (end > keep && digits[end - 1] == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            end = point; // no decimals left: drop the point
        digits.truncate(end);
    }
    return digits;
}

// Puts a separator before each later digit that has a multiple of three digits from itself to the
// end: in 1234567 those are the 2 and the 5. The sign must be gone already, since "-123" would
// come out with a separator right after the minus.
QString groupThousands(const QString &integerDigits, QChar separator)
{
    QString grouped;
    const qsizetype count = integerDigits.size();
    for (qsizetype index = 0; index < count; ++index) {
        if (index > 0 && (count - index) % 3 == 0)
            grouped += separator;
        grouped += integerDigits[index];
    }
    return grouped;
}

QString plainDigits(double value)
{
    // The limit keeps the cast within qint64, and going through an integer also turns negative
    // zero into a plain 0.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    const double magnitude = std::fabs(value);
    // Fifteen significant digits, as a double holds them.
    const int integerPlaces = magnitude == 0.0 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    // 1234.5 has 4 integer places and gets up to 11 decimals; 0.002 counts as -2 places and gets
    // 17. From 1e15 upwards the clamp leaves none.
    const int decimals = std::clamp(15 - integerPlaces, 0, 20);
    return fixedDigits(value, 0, decimals);
}

} // namespace

QString formatNumber(double value, const QString &pattern, const FormatSettings &settings)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    QString digits;
    bool grouped = false;
    if (pattern.isEmpty()) {
        digits = plainDigits(value);
    } else {
        // For "#,##0.0##" this gives groups and 1 to 3 decimals. In the integer part just the
        // comma has an effect; "0" and "#" there do not pad. With a decimal comma and a group
        // point, 1234.5 in "#,##0.00" becomes 1.234,50.
        const qsizetype point = pattern.indexOf(QLatin1Char('.'));
        const QString integerPart = point < 0 ? pattern : pattern.left(point);
        const QString fractionPart = point < 0 ? QString() : pattern.mid(point + 1);
        grouped = integerPart.contains(QLatin1Char(','));
        const int minDecimals = int(fractionPart.count(QLatin1Char('0')));
        const int maxDecimals = minDecimals + int(fractionPart.count(QLatin1Char('#')));
        digits = fixedDigits(value, minDecimals, maxDecimals);
        // True when nothing but zeros and the point follow the minus: -0.0004 with three decimals
        // gives "-0.000", where 4 zeros and 1 point make up 5 of the 6 characters.
        if (digits.startsWith(QLatin1Char('-')) && digits.mid(1).count(QLatin1Char('0')) + digits.count(QLatin1Char('.')) == digits.size() - 1)
            digits.remove(0, 1); // "-0,000" reads as zero
    }
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integerDigits = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (grouped)
        integerDigits = groupThousands(integerDigits, settings.thousandSeparator);
    QString result = negative ? QStringLiteral("-") : QString();
    result += integerDigits;
    if (!fraction.isEmpty()) {
        result += settings.decimalSeparator;
        result += fraction;
    }
    return result;
}

QString formatDateTime(const DateTime &value, const QString &pattern)
{
    const QDateTime moment = value.toQDateTime();
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString result;
    // Pattern letters match in either case, while literal characters are copied from the original
    // pattern and keep theirs.
    const QString lower = pattern.toLower();
    qsizetype index = 0;
    auto run = [&](QChar letter) {
        qsizetype length = 0;
        while (index + length < lower.size() && lower[index + length] == letter)
            ++length;
        return length;
    };
    auto two = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    while (index < lower.size()) {
        const QChar letter = lower[index];
        const qsizetype length = run(letter);
        if (letter == QLatin1Char('d')) {
            result += length >= 2 ? two(date.day()) : QString::number(date.day());
        } else if (letter == QLatin1Char('m')) {
            result += length >= 2 ? two(date.month()) : QString::number(date.month());
        } else if (letter == QLatin1Char('y')) {
            // Three or more letters give four digits, fewer give the last two: 2007 is written
            // 2007 or 07.
            result += length >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) : two(date.year() % 100);
        } else if (letter == QLatin1Char('h')) {
            result += length >= 2 ? two(time.hour()) : QString::number(time.hour());
        } else if (letter == QLatin1Char('n')) {
            result += length >= 2 ? two(time.minute()) : QString::number(time.minute());
        } else if (letter == QLatin1Char('s')) {
            result += length >= 2 ? two(time.second()) : QString::number(time.second());
        } else {
            result += pattern.mid(index, length);
        }
        index += length;
    }
    return result;
}

bool parseDateTime(const QString &text, DateTime &result, const FormatSettings &settings)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QString timePart = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();

    // The order of day, month and year and the separator come from the short date format.
    const QString format = settings.shortDateFormat.toLower();
    QChar separator = QLatin1Char('/');
    QString order;
    // Each letter counts where it first appears, and the last other character becomes the
    // separator: "yyyy-mm-dd" gives the order "ymd" and "-".
    for (const QChar letter : format) {
        if (letter == QLatin1Char('d') || letter == QLatin1Char('m') || letter == QLatin1Char('y')) {
            if (!order.contains(letter))
                order += letter;
        } else {
            separator = letter;
        }
    }
    // A format that lacks one of the three letters falls back to day, month, year, but the
    // separator found above stays in use.
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    const QStringList parts = datePart.split(separator);
    if (parts.size() != 3)
        return false;
    int day = 0, month = 0, year = 0;
    for (int index = 0; index < 3; ++index) {
        bool ok = false;
        const int number = parts[index].toInt(&ok);
        if (!ok || parts[index].isEmpty())
            return false;
        if (order[index] == QLatin1Char('d'))
            day = number;
        else if (order[index] == QLatin1Char('m'))
            month = number;
        else {
            year = number;
            // The length of the text decides, not the number: 49 becomes 2049 and 50 becomes 1950,
            // while 0049 stays year 49.
            if (parts[index].size() <= 2)
                year += year < 50 ? 2000 : 1900;
        }
    }
    if (!QDate::isValid(year, month, day))
        return false;
    int hour = 0, minute = 0, second = 0;
    if (!timePart.isEmpty()) {
        const QStringList pieces = timePart.split(QLatin1Char(':'));
        if (pieces.size() < 2 || pieces.size() > 3)
            return false;
        // okSecond starts as true because seconds may be left out and then stay 0.
        bool okHour = false, okMinute = false, okSecond = true;
        hour = pieces[0].toInt(&okHour);
        minute = pieces[1].toInt(&okMinute);
        if (pieces.size() == 3)
            second = pieces[2].toInt(&okSecond);
        if (!okHour || !okMinute || !okSecond || !QTime::isValid(hour, minute, second))
            return false;
    }
    result = DateTime::fromParts(year, month, day, hour, minute, second);
    return true;
}

bool parseNumber(const QString &text, double &result, const FormatSettings &settings)
{
    QString normal = text.trimmed();
    if (normal.isEmpty())
        return false;
    if (settings.decimalSeparator != QLatin1Char('.'))
        normal.replace(settings.decimalSeparator, QLatin1Char('.'));
    for (const QChar letter : normal) {
        const bool allowed = letter.isDigit() || letter == QLatin1Char('.') || letter == QLatin1Char('-')
                             || letter == QLatin1Char('+') || letter == QLatin1Char('e') || letter == QLatin1Char('E');
        if (!allowed || letter.unicode() > 127)
            return false;
    }
    bool ok = false;
    const double number = normal.toDouble(&ok);
    if (!ok)
        return false;
    result = number;
    return true;
}

} // namespace db
