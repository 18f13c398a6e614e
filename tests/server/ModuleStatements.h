#pragma once
#include "reports/GraficoStatementTexts.h"

#include <QString>
#include <QStringList>

// The statement texts the module sends, each line ended with CR LF as its queries send them. The
// report's fixed statements come from the report's own header.
namespace statements {

inline QString joined(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

inline QString companies()
{
    return joined(grafico_statements::empresa());
}

inline QString stockPositions()
{
    return joined(grafico_statements::relatorio());
}

inline QString series()
{
    return joined(grafico_statements::grafico());
}

// The texts below are built by the report's window (material check, lookups) and by the
// inconsistencies form in their own code, so they are written here as those send them.
inline QString materialCheck()
{
    return joined({"SELECT M.CODIGO_MATERIAL FROM NORVA_MAT.Material M",
                   "WHERE M.Codigo_Material = :Material ",
                   "   AND M.Codigo_Familia = decode(:Codigo_Familia, 0, M.Codigo_Familia, :Codigo_Familia)  ",
                   "   AND (EXISTS (SELECT 1 FROM NORVA_MAT.ESTOQUE E WHERE E.Codigo_Almoxarifado = :Codigo_Almoxarifado AND E.CODIGO_MATERIAL = :MATERIAL)OR (M.CODIGO_ALMOXARIFADO = decode(:Codigo_Almoxarifado,0,M.CODIGO_ALMOXARIFADO,:Codigo_Almoxarifado))) ",
                   "   AND M.TIPO_MATERIAL = 'M'"});
}

inline QString warehouseLookup(const QString &company)
{
    return QStringLiteral(" select /*PRG#8295*/ nome \"Nome\",  codigo_almoxarifado \"Código\" ,  ativo     from norva_mat.almoxarifado  where codigo_empresa = ")
           + company + QStringLiteral(" union all  Select  '<Todos>' \"Nome\"  ,0 \"Código\"  , 1 ativo  from dual ");
}

inline QString familyLookup()
{
    return QStringLiteral(" Select Codigo_Familia \"Código\", Nome \"Família\"     FROM NORVA_MAT.Familia                        ");
}

inline QString inconsistencies()
{
    return joined({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                   "  from norva_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie", " "});
}

} // namespace statements
