/*
 * Fills the script of server routines with the expressions, NLS values and pgcrypto schema it
 * needs, and returns its statements in order. Taking the expressions from the same table that
 * statements use keeps a routine and its inlined form giving the same answer.
 */
#include "server/postgres/PostgresObjects.h"

#include "server/postgres/DialectObjects.h"
#include "server/postgres/RoutineExpressions.h"
#include "server/SqlResource.h"

namespace server {

QStringList postgresServerObjects(const QString &cryptoSchema)
{
    // The routines that statements get as expressions run the same expression over their
    // parameters.
    const auto body = [](const char *name) { return postgresRoutineExpression(QString::fromLatin1(name))->overParameters(); };
    // Each name given to body must have an entry in the expression table, because the result is
    // dereferenced directly.
    return sqlStatements(QStringLiteral("postgres/routines.sql"),
                         {{QStringLiteral("ESTOQUE_ATUAL_ALMOXARIFADO"), body("norva_mat.estoque_atual_almoxarifado")},
                          {QStringLiteral("SAIDAS"), body("norva_mat.saidas")},
                          {QStringLiteral("CONSUMO_MEDIO_DESVIO_PADRAO"), body("norva_mat.consumo_medio_desvio_padrao")},
                          {QStringLiteral("NLS_DATE_FORMAT"), postgresNlsDateFormat()},
                          {QStringLiteral("NLS_DATE_LANGUAGE"), postgresNlsDateLanguage()},
                          {QStringLiteral("CRYPTO_SCHEMA"), cryptoSchema}});
}

} // namespace server
