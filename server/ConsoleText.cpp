/*
 * Turns database values into console text, and typed text back into bind values. Both directions
 * count a date as days from 30/12/1899 with the time as the fraction, and use the same day and
 * time patterns, so the text written for a date can be typed again after "date:". A malformed date
 * is the one input that makes parsing fail.
 */
#include "server/ConsoleText.h"

#include <QDateTime>
#include <cmath>

namespace server {

QString consoleText(const db::Variant &value)
{
    switch (value.kind()) {
    case db::Variant::Kind::Null:
        return QString();
    case db::Variant::Kind::Number: {
        const double number = value.toNumber();
        if (std::isnan(number) || std::isinf(number))
            return QString::number(number);
        // Twelve decimals, then the trailing zeros and a bare point go: 2.5 passes through
        // "2.500000000000" back to "2.5".
        QString text = QString::number(number, 'f', 12);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        // A tiny negative such as -1e-13 has been cut down to "-0" by now.
        return text == u"-0" ? QStringLiteral("0") : text;
    }
    case db::Variant::Kind::DateTime: {
        const double days = value.toDateTime().days();
        // Rounding down keeps the fraction positive before day 0: -0.25 is 29/12/1899 at 18:00.
        const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
        const int seconds = int(std::round((days - std::floor(days)) * 86400.0)) % 86400;
        QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
        if (seconds != 0)
            text += QStringLiteral(" %1:%2:%3")
                        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        return text;
    }
    case db::Variant::Kind::Text:
        return value.toString();
    case db::Variant::Kind::Bytes:
        return QStringLiteral("<%1 bytes>").arg(value.toBytes().size());
    }
    return QString();
}

bool parseConsoleValue(const QString &text, db::Variant &value, QString &error)
{
    if (text.startsWith(u"date:")) {
        const QString written = text.mid(5).trimmed();
        QDateTime moment = QDateTime::fromString(written, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(written, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (!moment.isValid()) {
            error = QStringLiteral("Data inválida: \"%1\" (use date:DD/MM/AAAA ou date:DD/MM/AAAA HH:MM:SS).").arg(written);
            return false;
        }
        const double days = double(QDate(1899, 12, 30).daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
        value = db::Variant(db::DateTime(days));
        return true;
    }
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    // The whole text must convert: "12" becomes a number, "12a" stays text.
    value = isNumber && !text.trimmed().isEmpty() ? db::Variant(number) : db::Variant(text);
    return true;
}

} // namespace server
