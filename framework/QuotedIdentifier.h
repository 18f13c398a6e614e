#pragma once
#include <QString>

// name between double quotation marks, every double quotation mark inside it doubled, so that the
// name can never end the quoted identifier.
inline QString quotedIdentifier(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}
