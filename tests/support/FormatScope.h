#pragma once
#include "platform/db/FormatSettings.h"

namespace support {

// Puts the module's format settings in force for a test and restores the previous ones when it
// goes out of scope.
class FormatScope {
public:
    FormatScope(QChar decimalSeparator, QChar thousandSeparator,
                const QString &shortDateFormat = QStringLiteral("dd/mm/yyyy"));
    ~FormatScope();
    FormatScope(const FormatScope &) = delete;
    FormatScope &operator=(const FormatScope &) = delete;

    // The Brazilian settings the module meets in the field: comma decimal, point thousands.
    static FormatScope brazilian() { return FormatScope(QLatin1Char(','), QLatin1Char('.')); }

private:
    db::FormatSettings previous;
};

} // namespace support
