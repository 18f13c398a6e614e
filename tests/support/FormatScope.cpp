/*
 * Swaps the current format settings for test ones and puts the saved ones back on destruction.
 */
#include "tests/support/FormatScope.h"

namespace support {

FormatScope::FormatScope(QChar decimalSeparator, QChar thousandSeparator, const QString &shortDateFormat)
    : previous(db::FormatSettings::current())
{
    // Fields not set below keep their defaults, not the previous values.
    db::FormatSettings settings;
    settings.decimalSeparator = decimalSeparator;
    settings.thousandSeparator = thousandSeparator;
    settings.shortDateFormat = shortDateFormat;
    db::FormatSettings::set(settings);
}

FormatScope::~FormatScope()
{
    db::FormatSettings::set(previous);
}

} // namespace support
