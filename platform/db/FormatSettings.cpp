/*
 * Holds one process-wide set of separators and date format, filled from the system locale on first
 * use. set() overwrites that object in place, so references obtained earlier from current() see
 * the new values.
 */
#include "platform/db/FormatSettings.h"

#include <QLocale>

namespace db {

namespace {
FormatSettings &settingsInForce()
{
    static FormatSettings settings = FormatSettings::fromSystem();
    return settings;
}
} // namespace

const FormatSettings &FormatSettings::current()
{
    return settingsInForce();
}

void FormatSettings::set(const FormatSettings &settings)
{
    settingsInForce() = settings;
}

void FormatSettings::setShortDateFormat(const QString &format)
{
    settingsInForce().shortDateFormat = format;
}

FormatSettings FormatSettings::fromSystem()
{
    FormatSettings settings;
    const QLocale system = QLocale::system();
    const QString decimal = system.decimalPoint();
    const QString group = system.groupSeparator();
    settings.decimalSeparator = decimal.isEmpty() ? QLatin1Char('.') : decimal.front();
    settings.thousandSeparator = group.isEmpty() ? QLatin1Char(',') : group.front();
    // The two must differ for grouped numbers to be readable. With a decimal comma and no group
    // separator in the locale, the default comma clashes and becomes a point.
    if (settings.thousandSeparator == settings.decimalSeparator)
        settings.thousandSeparator = settings.decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return settings;
}

} // namespace db
