#pragma once
#include "platform/db/DateTime.h"
#include "platform/db/Export.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace db {

// A value as the connection layer carries it: null, number (always floating-point), text,
// date-time or bytes. Conversions never throw except where stated.
class NORVA_DB_EXPORT Variant {
public:
    enum class Kind { Null, Number, Text, DateTime, Bytes };

    Variant() = default;
    Variant(double number) : value(number) {}
    Variant(int number) : value(double(number)) {}
    Variant(const QString &text) : value(Text{text.toUtf8()}) {}
    Variant(const char *text) : value(Text{QByteArray(text)}) {}
    Variant(DateTime dateTime) : value(dateTime) {}
    static Variant fromBytes(const QByteArray &bytes);
    // Text given as UTF-8 bytes, kept as they are until someone reads it as text.
    static Variant fromUtf8(const char *text, int size);

    Kind kind() const { return Kind(value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The number; text is parsed with a point or the module's decimal separator. Throws db::Error
    // when the value is text that is not a number or bytes; null gives 0.
    double toNumber() const;
    // The text form: numbers in plain decimal with the module's decimal separator and no
    // trailing zeros, dates through the module's short date format (with the time when not
    // midnight), bytes as Latin-1, null as the empty text.
    QString toString() const;
    // The date-time; text is parsed with the module's short date format. Throws db::Error when
    // the value cannot be a date; null gives day 0.
    DateTime toDateTime() const;
    QByteArray toBytes() const;

    friend bool operator==(const Variant &a, const Variant &b) { return a.value == b.value; }

private:
    // Text is kept as UTF-8, as the server delivers it: most fetched text is never shown.
    struct Text {
        QByteArray utf8;
        friend bool operator==(const Text &a, const Text &b) { return a.utf8 == b.utf8; }
    };
    struct Bytes {
        QByteArray data;
        friend bool operator==(const Bytes &a, const Bytes &b) { return a.data == b.data; }
    };
    std::variant<std::monostate, double, Text, DateTime, Bytes> value;
};

} // namespace db
