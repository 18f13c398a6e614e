#pragma once
#include "ServerFixture.h"

#include <QString>

// The material lookup as a lookup dialog sends it with a search typed: the caller's statement
// inside the dialog's (the report lookup names it T), then the dialog's marker lines around the
// WHERE line (whereLine, as the dialog writes it for the case mode, operator and typed text).
inline QString materialLookupStatement(const QString &whereLine, bool reportLookup = false)
{
    return (reportLookup ? QStringLiteral("SELECT T.*  FROM (\r\n") : QStringLiteral("SELECT * FROM (\r\n"))
           + QStringLiteral(" Select M.Codigo_Material \"Código\", M.Nome \"Material\" FROM NORVA_MAT.Material M,"
                            " NORVA_MAT.Estoque E WHERE M.Codigo_Material = E.Codigo_Material"
                            " AND M.Tipo_Material = 'M' AND M.Codigo_Familia = decode(0,0,M.Codigo_Familia,0)"
                            " AND E.Codigo_Almoxarifado = decode(0,0,E.Codigo_Almoxarifado,0)\r\n")
           + (reportLookup ? QStringLiteral(") T \r\n") : QStringLiteral(")\r\n"))
           + QStringLiteral("/* Clausula WHERE */\r\n") + whereLine + QStringLiteral("\r\n/* Clausula ORDER BY */\r\n");
}

// Writes a material of type 'M' with code, name (an SQL literal or NULL, as written) and family, and
// its stock row in warehouse 1, so that the material lookup lists it.
inline void addLookupMaterial(db::Connection &session, const QString &code, const QString &name,
                              const QString &family = QStringLiteral("1"))
{
    execute(session, QStringLiteral("INSERT INTO NORVA_MAT.MATERIAL(CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, TIPO_MATERIAL)"
                                    " VALUES (%1, %2, %3, 'M')")
                         .arg(code, name, family));
    execute(session, QStringLiteral("INSERT INTO NORVA_MAT.ESTOQUE VALUES (%1, 1)").arg(code));
}
