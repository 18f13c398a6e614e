#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include "reports/GraficoStatementTexts.h"

// The report's statements, as reports/GraficoStatementTexts.h keeps them for the window and for
// the server's tests alike.

QStringList TF_Rel_GraficoAcompanhamentoEstoque::empresaStatement()
{
    return grafico_statements::empresa();
}

QStringList TF_Rel_GraficoAcompanhamentoEstoque::relatorioStatement()
{
    return grafico_statements::relatorio();
}

QStringList TF_Rel_GraficoAcompanhamentoEstoque::graficoStatement()
{
    return grafico_statements::grafico();
}

QStringList TF_Rel_GraficoAcompanhamentoEstoque::prazosEntregaStatement()
{
    return grafico_statements::prazosEntrega();
}

QStringList TF_Rel_GraficoAcompanhamentoEstoque::mesesSeguintesStatement()
{
    return grafico_statements::mesesSeguintes();
}
