#include "server/postgres/PostgresObjects.h"

#include "server/postgres/DialectObjects.h"
#include "server/sql/SqlResource.h"

namespace server {

QStringList postgresServerObjects(const QString &cryptoSchema)
{
    return sqlStatements(QStringLiteral("postgres/routines.sql"),
                         {{QStringLiteral("NLS_DATE_FORMAT"), postgresNlsDateFormat()},
                          {QStringLiteral("NLS_DATE_LANGUAGE"), postgresNlsDateLanguage()},
                          {QStringLiteral("CRYPTO_SCHEMA"), cryptoSchema}});
}

} // namespace server
