/*
 * Builds text and byte values and converts a stored value to a number, string, date or bytes
 * according to its kind. Null converts to a zero, empty or default result, while text that cannot
 * be parsed and bytes asked for as a number or date throw Error.
 */
#include "platform/db/Variant.h"

#include "platform/db/Error.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/NumberFormat.h"

#include <cmath>

namespace db {

// The QByteArray constructor copies the characters, so the caller's buffer need not outlive the
// Variant.
Variant Variant::fromUtf8(const char *text, int size)
{
    Variant result;
    result.value = Text{QByteArray(text, size)};
    return result;
}

Variant Variant::fromBytes(const QByteArray &bytes)
{
    Variant result;
    result.value = Bytes{bytes};
    return result;
}

double Variant::toNumber() const
{
    switch (kind()) {
    case Kind::Null:
        return 0.0;
    case Kind::Number:
        return std::get<double>(value);
    // A date converts to its day count, and toDateTime() builds a date from a number in the same
    // way.
    case Kind::DateTime:
        return std::get<DateTime>(value).days();
    case Kind::Text: {
        double number = 0.0;
        const QString text = toString();
        if (parseNumber(text, number))
            return number;
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
    case Kind::Bytes:
        break;
    }
    throw Error(QStringLiteral("Não foi possível converter um valor binário (Bytes) em número (Double)."));
}

QString Variant::toString() const
{
    switch (kind()) {
    case Kind::Null:
        return QString();
    case Kind::Number:
        return formatNumber(std::get<double>(value), QString());
    case Kind::Text:
        return QString::fromUtf8(std::get<Text>(value).utf8);
    case Kind::DateTime: {
        const DateTime moment = std::get<DateTime>(value);
        QString text = formatDateTime(moment, FormatSettings::current().shortDateFormat);
        // The time is added only when the day count has a fraction: 45000.5 differs from its floor
        // 45000 and gets one, 45000.0 shows the date alone.
        if (moment.days() != std::floor(moment.days()))
            text += QLatin1Char(' ') + formatDateTime(moment, QStringLiteral("hh:nn:ss"));
        return text;
    }
    case Kind::Bytes:
        // Latin-1 maps each byte to one character, so this conversion cannot fail, whatever the
        // bytes hold.
        return QString::fromLatin1(std::get<Bytes>(value).data);
    }
    return QString();
}

DateTime Variant::toDateTime() const
{
    switch (kind()) {
    case Kind::Null:
        return DateTime();
    case Kind::Number:
        return DateTime(std::get<double>(value));
    case Kind::DateTime:
        return std::get<DateTime>(value);
    case Kind::Text: {
        DateTime moment;
        const QString text = toString();
        if (parseDateTime(text, moment))
            return moment;
        throw Error(QStringLiteral("'%1' is not a valid date").arg(text));
    }
    case Kind::Bytes:
        break;
    }
    throw Error(QStringLiteral("Não foi possível converter um valor binário (Bytes) em data (Date)."));
}

// Bytes and text are returned as stored, without a round trip through QString; other kinds give
// the UTF-8 form of toString(), so null gives an empty array.
QByteArray Variant::toBytes() const
{
    if (kind() == Kind::Bytes)
        return std::get<Bytes>(value).data;
    if (kind() == Kind::Text)
        return std::get<Text>(value).utf8;
    return toString().toUtf8();
}

} // namespace db
