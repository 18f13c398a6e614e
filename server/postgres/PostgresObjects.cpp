#include "server/postgres/PostgresObjects.h"

#include "server/postgres/DialectObjects.h"
#include "server/postgres/RoutineExpressions.h"
#include "server/sql/SqlResource.h"

namespace server {

QStringList postgresServerObjects(const QString &cryptoSchema)
{
    // The routines that statements get as expressions run the same expression over their
    // parameters.
    const auto overParameters = [](const char *name, const QStringList &parameters) {
        return postgresRoutineExpression(QString::fromLatin1(name))->withArguments(parameters);
    };
    return sqlStatements(QStringLiteral("postgres/routines.sql"),
                         {{QStringLiteral("ESTOQUE_ATUAL_ALMOXARIFADO"),
                           overParameters("norva_mat.estoque_atual_almoxarifado",
                                          {QStringLiteral("material"), QStringLiteral("almoxarifado"), QStringLiteral("dia")})},
                          {QStringLiteral("SAIDAS"),
                           overParameters("norva_mat.saidas", {QStringLiteral("material"), QStringLiteral("inicio"),
                                                               QStringLiteral("fim"), QStringLiteral("empresa")})},
                          {QStringLiteral("CONSUMO_MEDIO_DESVIO_PADRAO"),
                           overParameters("norva_mat.consumo_medio_desvio_padrao",
                                          {QStringLiteral("material"), QStringLiteral("inicio"), QStringLiteral("fim"),
                                           QStringLiteral("almoxarifado")})},
                          {QStringLiteral("NLS_DATE_FORMAT"), postgresNlsDateFormat()},
                          {QStringLiteral("NLS_DATE_LANGUAGE"), postgresNlsDateLanguage()},
                          {QStringLiteral("CRYPTO_SCHEMA"), cryptoSchema}});
}

} // namespace server
