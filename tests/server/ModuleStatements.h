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

inline QString materialCheck()
{
    return joined(grafico_statements::materialExiste());
}

inline QString warehouseLookup(const QString &company)
{
    return grafico_statements::pesquisaAlmoxarifado(company);
}

inline QString familyLookup()
{
    return grafico_statements::pesquisaFamilia();
}

// The inconsistencies form builds its text in its own code: written here as it sends it.
inline QString inconsistencies()
{
    return joined({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                   "  from norva_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie", " "});
}

} // namespace statements
