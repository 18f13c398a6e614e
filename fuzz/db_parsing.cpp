// Number and date parsing of the connection layer: parseNumber and parseDateTime accept or refuse
// any text without failing otherwise, and what they accept formats back into text they accept
// again with the same value. Input: one byte choosing the separators and the short date format,
// then the text.
#include "FuzzTarget.h"

#include "platform/db/DateTime.h"
#include "platform/db/NumberFormat.h"

#include <cmath>

namespace {

db::FormatSettings settingsFor(uint8_t choice)
{
    static const char *const dateFormats[] = {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy-mm-dd", "d.m.yy"};
    db::FormatSettings settings;
    if (choice & 1) {
        settings.decimalSeparator = u'.';
        settings.thousandSeparator = u',';
    }
    settings.shortDateFormat = QString::fromLatin1(dateFormats[(choice >> 1) % 4]);
    return settings;
}

void checkNumber(const QString &text, const db::FormatSettings &settings)
{
    double value = 0;
    if (!db::parseNumber(text, value, settings) || !std::isfinite(value))
        return;
    const QString plain = db::formatNumber(value, QString(), settings);
    double again = 0;
    require(db::parseNumber(plain, again, settings), "a number's plain form parses again");
    require(std::fabs(again - value) <= 1e-13 * std::fabs(value) + 1e-20, "a number's plain form keeps its value");
    db::formatNumber(value, QStringLiteral("#,##0.00"), settings);
}

void checkDate(const QString &text, const db::FormatSettings &settings)
{
    db::DateTime value;
    if (!db::parseDateTime(text, value, settings))
        return;
    require(std::isfinite(value.days()), "a parsed date is a finite day count");
    const QDate date = value.date();
    if (date.year() < 1 || date.year() > 9999)
        return; // beyond four-digit years a day count no longer holds the second exactly
    db::FormatSettings canonical = settings;
    canonical.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const QString written = db::formatDateTime(value, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    db::DateTime again;
    require(db::parseDateTime(written, again, canonical), "a formatted date parses again");
    require(std::fabs(again.days() - value.days()) < 0.5 / 86400, "a formatted date keeps its day and second");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const db::FormatSettings settings = settingsFor(data[0]);
    const QString text = fuzzText(data + 1, size - 1);
    checkNumber(text, settings);
    checkDate(text, settings);
    return 0;
}
