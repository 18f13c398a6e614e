/*
 * Turns PostgreSQL's text values into the layer's variants, and variants into parameters to bind.
 * A column's kind comes first, from its type number or its catalogue category;
 * postgresValueFromText then hands the text to the reader for that kind. The number and date
 * readers give back the text itself when they cannot parse it, so a Number or DateTime column can
 * still yield a Text value. postgresBinding goes the other way. No state is kept between calls.
 */
#include "platform/db/postgres/PostgresValues.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace db {

namespace {

constexpr double secondsPerDay = 86400.0;

// Reads exactly count decimal digits: "2026" builds up as 2, 20, 202, 2026. A short text or any
// other character gives 0 and clears ok. It never sets ok to true, so a caller sets it once, makes
// several calls and tests it at the end.
int digits(QByteArrayView text, qsizetype from, qsizetype count, bool &ok)
{
    int number = 0;
    if (from + count > text.size()) {
        ok = false;
        return 0;
    }
    for (qsizetype index = from; index < from + count; ++index) {
        const char digit = text[index];
        if (digit < '0' || digit > '9') {
            ok = false;
            return 0;
        }
        number = number * 10 + (digit - '0');
    }
    return number;
}

// "HH:MM:SS[.ffffff]" at from: seconds since midnight; position moves past it.
double timeOfDay(QByteArrayView text, qsizetype &position, bool &ok)
{
    const int hour = digits(text, position, 2, ok);
    const int minute = digits(text, position + 3, 2, ok);
    const int second = digits(text, position + 6, 2, ok);
    // ok is tested first: when it still holds, eight characters are there, so both separators can
    // be indexed.
    if (!ok || text[position + 2] != ':' || text[position + 5] != ':')
        return ok = false, 0.0;
    position += 8;
    double fraction = 0.0;
    if (position < text.size() && text[position] == '.') {
        // Any number of fraction digits is taken, each worth a tenth of the one before: ".25" is 2
        // * 0.1 + 5 * 0.01.
        double scale = 0.1;
        ++position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            fraction += (text[position] - '0') * scale;
            scale /= 10.0;
            ++position;
        }
    }
    return hour * 3600.0 + minute * 60.0 + second + fraction;
}

// A zone offset "+HH", "-HH:MM" or "+HH:MM:SS" at position, in seconds east of UTC.
int zoneOffset(QByteArrayView text, qsizetype position, bool &ok)
{
    // The sign is kept apart and applied to the whole sum, so the minutes follow it: "-03:30" is
    // -(10800 + 1800) = -12600.
    const int sign = text[position] == '-' ? -1 : 1;
    int seconds = digits(text, position + 1, 2, ok) * 3600;
    if (position + 3 < text.size() && text[position + 3] == ':')
        seconds += digits(text, position + 4, 2, ok) * 60;
    if (position + 6 < text.size() && text[position + 6] == ':')
        seconds += digits(text, position + 7, 2, ok);
    return sign * seconds;
}

Variant dateTimeFromText(QByteArrayView text)
{
    bool ok = true;
    // An ISO date has a digit at index 2, so a colon there marks a time: "10:20:30" is 37230
    // seconds, about 0.431 of a day.
    if (text.size() >= 8 && text[2] == ':') { // a time of day
        qsizetype position = 0;
        const double seconds = timeOfDay(text, position, ok);
        if (ok)
            return Variant(DateTime(seconds / secondsPerDay));
    }
    // The attempt above may have cleared the flag.
    ok = true;
    const int year = digits(text, 0, 4, ok);
    const int month = digits(text, 5, 2, ok);
    const int day = digits(text, 8, 2, ok);
    const QDate date(year, month, day);
    // "infinity" fails on its digits and a five-digit year on the separators. The BC test is
    // needed because "0044-03-15 BC" would otherwise read as the year 44 of our era.
    if (!ok || text[4] != '-' || text[7] != '-' || !date.isValid() || text.endsWith(" BC"))
        return Variant::fromUtf8(text.data(), int(text.size()));
    if (text.size() == 10)
        return Variant(DateTime::fromQDate(date));
    qsizetype position = 11;
    // At least ten characters were read and exactly ten has returned, so index 10 exists. Any
    // separator but a space counts as a failed parse.
    const double seconds = text[10] == ' ' ? timeOfDay(text, position, ok) : (ok = false, 0.0);
    if (ok && position < text.size() && (text[position] == '+' || text[position] == '-')) {
        const int offset = zoneOffset(text, position, ok);
        if (ok) {
            // QTime holds only milliseconds, so just the whole seconds go through the zone
            // conversion; the fraction is added back afterwards and keeps its microseconds.
            const qint64 whole = qint64(std::floor(seconds));
            const QDateTime instant(date, QTime::fromMSecsSinceStartOfDay(int(whole * 1000)), QTimeZone(offset));
            // The conversion can change the day, so the date is taken from local too: at three
            // hours behind UTC, "2026-12-15 01:00:00+00" becomes 22:00 on the 14th.
            const QDateTime local = instant.toLocalTime();
            return Variant(DateTime(DateTime::fromQDate(local.date()).days()
                                    + (local.time().msecsSinceStartOfDay() / 1000.0 + (seconds - whole)) / secondsPerDay));
        }
    }
    // A malformed time or offset, or characters left over after the time, returns the whole text
    // rather than a partly read value.
    if (!ok || position != text.size())
        return Variant::fromUtf8(text.data(), int(text.size()));
    return Variant(DateTime(DateTime::fromQDate(date).days() + seconds / secondsPerDay));
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

Variant bytesFromText(QByteArrayView text)
{
    if (!text.startsWith("\\x")) // the old escape form: bytea_output is hex unless set otherwise
        return Variant::fromBytes(text.toByteArray());
    QByteArray bytes;
    bytes.reserve((text.size() - 2) / 2);
    // Starts past the "\x" and takes two digits a byte: "0a1b" gives 0 * 16 + 10 = 10, then 1 * 16
    // + 11 = 27.
    for (qsizetype index = 2; index + 1 < text.size(); index += 2)
        bytes.append(char(hexValue(text[index]) * 16 + hexValue(text[index + 1])));
    return Variant::fromBytes(bytes);
}

Variant numberFromText(QByteArrayView text)
{
    if (text == "t")
        return Variant(1.0);
    if (text == "f")
        return Variant(0.0);
    if (text == "NaN")
        return Variant(std::numeric_limits<double>::quiet_NaN());
    if (text == "Infinity")
        return Variant(std::numeric_limits<double>::infinity());
    if (text == "-Infinity")
        return Variant(-std::numeric_limits<double>::infinity());
    bool ok = false;
    const double number = text.toByteArray().toDouble(&ok); // the C form whatever the process locale
    // A number too large for a double also fails to convert and stays as its text.
    return ok ? Variant(number) : Variant::fromUtf8(text.data(), int(text.size()));
}

} // namespace

Variant::Kind postgresKindOfType(unsigned int typeOid)
{
    using namespace postgres_type;
    switch (typeOid) {
    case boolean:
    case int8:
    case int2:
    case int4:
    case oid:
    case float4:
    case float8:
    case numeric:
        return Variant::Kind::Number;
    case date:
    case time:
    case timestamp:
    case timestamptz:
        return Variant::Kind::DateTime;
    case bytea:
        return Variant::Kind::Bytes;
    case text:
    case 18:   // "char"
    case 19:   // name
    case 1042: // character
    case 1043: // character varying
        return Variant::Kind::Text;
    default:
        // PostgresTypeCache::kindOf relies on Null to go on to the catalogue; a type given a case
        // above is no longer looked up there.
        return Variant::Kind::Null;
    }
}

Variant::Kind postgresKindOfCategory(char category)
{
    switch (category) {
    case 'N':
        return Variant::Kind::Number;
    case 'D':
        return Variant::Kind::DateTime;
    default:
        return Variant::Kind::Text;
    }
}

Variant postgresValueFromText(const char *text, int size, Variant::Kind kind)
{
    const QByteArrayView view(text, size);
    switch (kind) {
    case Variant::Kind::Number:
        return numberFromText(view);
    case Variant::Kind::DateTime:
        return dateTimeFromText(view);
    case Variant::Kind::Bytes:
        return bytesFromText(view);
    default:
        return Variant::fromUtf8(text, size);
    }
}

PostgresBinding postgresBinding(const Variant &value)
{
    PostgresBinding binding;
    switch (value.kind()) {
    case Variant::Kind::Null:
        // The defaults already describe a null of a type left to the server.
        return binding;
    case Variant::Kind::Number: {
        const double number = value.toNumber();
        binding.typeOid = postgres_type::numeric;
        if (std::isnan(number))
            binding.data = "NaN";
        else if (std::isinf(number))
            binding.data = number > 0 ? "Infinity" : "-Infinity";
        else
            binding.data = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case Variant::Kind::Text:
        binding.data = value.toString().toUtf8();
        break;
    case Variant::Kind::DateTime: {
        binding.typeOid = postgres_type::timestamp;
        const double days = value.toDateTime().days();
        // floor, not truncation, keeps the time counted forward from midnight for negative day
        // numbers: -0.25 is day -1 at 18:00.
        double whole = std::floor(days);
        qint64 milliseconds = std::llround((days - whole) * secondsPerDay * 1000.0);
        // A fraction of 0.999999999 rounds to 86400000 ms, which QTime cannot hold, so it becomes
        // 00:00 of the next day.
        if (milliseconds >= qint64(secondsPerDay) * 1000) { // rounding reached midnight
            whole += 1.0;
            milliseconds = 0;
        }
        const QDate date = DateTime(whole).date();
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(milliseconds));
        binding.data = (date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss.zzz"))).toLatin1();
        break;
    }
    case Variant::Kind::Bytes:
        binding.typeOid = postgres_type::bytea;
        binding.data = value.toBytes();
        binding.binary = true;
        break;
    }
    binding.null = false;
    return binding;
}

} // namespace db
