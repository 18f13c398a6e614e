#pragma once
#include "platform/db/Export.h"

#include <QChar>
#include <QString>

namespace db {

// The module's own number and date formatting, separate from the host's: the separators come
// from the process's regional settings at start, the short date format is set by the module.
// Tests replace them with set().
struct NORVA_DB_EXPORT FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    // The settings in force for the process.
    static const FormatSettings &current();
    static void set(const FormatSettings &settings);
    static void setShortDateFormat(const QString &format);
    // Settings read from the process's regional settings (QLocale::system()).
    static FormatSettings fromSystem();
};

} // namespace db
