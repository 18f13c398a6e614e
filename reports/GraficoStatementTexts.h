#pragma once
#include <QString>
#include <QStringList>

// The stock follow-up chart's fixed statements, line by line with their stored blanks, as the
// report's queries hold them (a query ends every line with CR LF when it sends the text). Qt Core
// only, so that the server's tests and benchmarks run the report's own text without its window.
namespace grafico_statements {

// The companies the user may choose, ordered by name.
inline QStringList empresa()
{
    return QStringList{"select /*PRG#8295*/ * from(",
                   "select codigo_empresa,",
                   "       '('||to_char(codigo_empresa,'99')||') '||razao_social razao_social,",
                   "       uf",
                   "from norva_fis.empresa",
                   "where norva.permissao_empresa(empresa.codigo_empresa) = 1",
                   ")order by razao_social"};
}

// The stock positions (material, warehouse, family) of a company that the filters choose.
inline QStringList relatorio()
{
    return QStringList{"SELECT M.CODIGO_MATERIAL,",
                   "       E.CODIGO_ALMOXARIFADO,",
                   "       M.CODIGO_FAMILIA",
                   "          FROM NORVA_MAT.MATERIAL     M,",
                   "               NORVA_FIS.EMPRESA      S,",
                   "               NORVA_MAT.FAMILIA      F,",
                   "               NORVA_MAT.ESTOQUE      E,",
                   "               NORVA_MAT.ALMOXARIFADO A",
                   "         WHERE F.CODIGO_FAMILIA             = M.CODIGO_FAMILIA",
                   "--           AND F.IMPRIME_INVENTARIO         = 1",
                   "           AND M.CODIGO_MATERIAL            = E.CODIGO_MATERIAL",
                   "--           AND M.APLICACAO_DIRETA           <> 1",
                   "           AND S.CODIGO_EMPRESA             = A.CODIGO_EMPRESA",
                   "           AND A.CODIGO_ALMOXARIFADO        = E.CODIGO_ALMOXARIFADO",
                   "           AND A.CODIGO_EMPRESA             = :CODIGO_EMPRESA",
                   "--           AND M.CODIGO_GRUPO               > 0",
                   "           AND E.CODIGO_ALMOXARIFADO        = DECODE(:CODIGO_ALMOXARIFADO,0,E.CODIGO_ALMOXARIFADO,:CODIGO_ALMOXARIFADO)         ",
                   "           AND F.CODIGO_FAMILIA             = decode(:CODIGO_FAMILIA,0,M.CODIGO_FAMILIA,:CODIGO_FAMILIA)",
                   "           AND M.CODIGO_MATERIAL            = decode(:CODIGO_MATERIAL,0,M.CODIGO_MATERIAL,:CODIGO_MATERIAL)",
                   "           AND M.TIPO_MATERIAL ='M'",
                   " ",
                   " "};
}

// The month-by-month series of each chosen material: balance, outflow, mean monthly outflow and
// safety stock, ordered by material and month.
inline QStringList grafico()
{
    return QStringList{
        "SELECT TMP.CODIGO_MATERIAL",
        "      ,TMP.NOME_MATERIAL",
        "      ,TMP.MES_DESC",
        "      ,TMP.ESTOQUE_ATUAL",
        "      ,TMP.CONSUMO      ",
        "      ,TMP.DMM      ",
        "      ,TMP.DATA",
        "      ,TMP.ESTOQUE_SEGURANCA",
        "      ,TRIM(USER)USUARIO",
        "      ,0 dias",
        " FROM(",
        "   SELECT Z.*, ROUND((SUM(Z.CONSUMO) OVER(PARTITION BY Z.CODIGO_MATERIAL ORDER BY Z.CODIGO_MATERIAL))/Z.QTD_MES,3) DMM ",
        "     FROM ( ",
        "       SELECT ",
        "        W.CODIGO_MATERIAL,",
        "        W.NOME NOME_MATERIAL,",
        "        X.data,",
        "        X.QTD_MES,",
        "        TO_CHAR(X.DATA, 'MON/YY') MES_DESC,",
        "        NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(W.CODIGO_MATERIAL,W.codigo_almoxarifado, X.DATA) ESTOQUE_ATUAL,",
        "        NORVA_MAT.SAIDAS(W.CODIGO_MATERIAL,TO_DATE('01/'||TO_CHAR(X.DATA, 'MM/YYYY')),X.DATA,W.CODIGO_EMPRESA) CONSUMO,",
        "        w.desvio_padrao * w.fator_estoque_seguranca * (sqrt(w.lead_time/30)) estoque_seguranca",
        "       FROM (",
        "         SELECT",
        "           CASE",
        "             WHEN LEVEL = 1 THEN LAST_DAY(TRUNC(TO_DATE(:DATA_INICIO)))",
        "             WHEN LEVEL = ROUND(months_between(last_day(:data_final),to_date('01/'||to_char(:DATA_INICIO, 'MM/YYYY')))) THEN TRUNC(:DATA_FINAL)",
        "             ELSE LAST_DAY(ADD_MONTHS(TRUNC(TO_DATE(:DATA_INICIO)), LEVEL-1))",
        "           END DATA,",
        "           ROUND(months_between(last_day(:data_final),to_date('01/'||to_char(:DATA_INICIO, 'MM/YYYY')))) QTD_MES",
        "         FROM DUAL",
        "           CONNECT BY LEVEL <= ROUND(months_between(last_day(:data_final),to_date('01/'||to_char(:DATA_INICIO, 'MM/YYYY')))) ) X,",
        "        ",
        "       (SELECT M.CODIGO_MATERIAL,",
        "               M.NOME,",
        "               S.CODIGO_EMPRESA,",
        "               M.LEAD_TIME,",
        "               P.ESTOQUE_SEGURANCA FATOR_ESTOQUE_SEGURANCA,",
        "               norva_mat.consumo_medio_desvio_padrao(m.codigo_material",
        "                                                    ,TO_DATE('01/' ||TO_CHAR(:DATA_INICIO, 'MM/YYYY'))",
        "                                                    ,LAST_DAY(:DATA_FINAL)",
        "                                                    ,:codigo_almoxarifado",
        "                                                    )desvio_padrao,",
        "               A.CODIGO_ALMOXARIFADO                                     ",
        "          FROM NORVA_MAT.MATERIAL     M,",
        "               NORVA_FIS.EMPRESA      S,",
        "               NORVA_MAT.FAMILIA      F,",
        "               NORVA_MAT.ESTOQUE      E,",
        "               NORVA_MAT.ALMOXARIFADO A,",
        "               NORVA_MAT.PARAMETRO_MATERIAIS P               ",
        "         WHERE F.CODIGO_FAMILIA             = M.CODIGO_FAMILIA",
        "           AND M.CODIGO_MATERIAL            = E.CODIGO_MATERIAL",
        "           AND S.CODIGO_EMPRESA             = A.CODIGO_EMPRESA",
        "           AND A.CODIGO_ALMOXARIFADO        = E.CODIGO_ALMOXARIFADO",
        "           AND P.CODIGO_EMPRESA             = A.CODIGO_EMPRESA",
        "           AND A.CODIGO_EMPRESA             = :CODIGO_EMPRESA",
        "           AND E.CODIGO_ALMOXARIFADO        = DECODE(:CODIGO_ALMOXARIFADO,0,E.CODIGO_ALMOXARIFADO,:CODIGO_ALMOXARIFADO)",
        "           AND F.CODIGO_FAMILIA             = decode(:CODIGO_FAMILIA,0,M.CODIGO_FAMILIA,:CODIGO_FAMILIA)",
        "           AND M.CODIGO_MATERIAL            = decode(:CODIGO_MATERIAL,0,M.CODIGO_MATERIAL,:CODIGO_MATERIAL)",
        "           AND M.TIPO_MATERIAL = 'M'      ",
        "           ",
        "           )W",
        "    )Z",
        "  )TMP  ORDER BY TMP.CODIGO_MATERIAL, TMP.DATA",
        "",
        " ",
        " ",
        " "};
}

// The lead time (days) of the materials the report's driver may give.
inline QStringList prazosEntrega()
{
    return QStringList{"SELECT M.CODIGO_MATERIAL,",
                       "       M.LEAD_TIME",
                       "  FROM NORVA_MAT.MATERIAL M",
                       " WHERE M.CODIGO_FAMILIA  = decode(:CODIGO_FAMILIA,0,M.CODIGO_FAMILIA,:CODIGO_FAMILIA)",
                       "   AND M.CODIGO_MATERIAL = decode(:CODIGO_MATERIAL,0,M.CODIGO_MATERIAL,:CODIGO_MATERIAL)",
                       "   AND M.TIPO_MATERIAL   = 'M'"};
}

// The :MESES months after the period's last, numbered from 1, with their names in the session's
// language (MON/YY).
inline QStringList mesesSeguintes()
{
    return QStringList{"SELECT LEVEL MES,",
                       "       TO_CHAR(ADD_MONTHS(LAST_DAY(TRUNC(:DATA_FINAL)), LEVEL), 'MON/YY') MES_DESC",
                       "  FROM DUAL",
                       " CONNECT BY LEVEL <= :MESES",
                       " ORDER BY LEVEL"};
}

// Whether the material typed exists as a material ('M') of the family (0: any) and is kept in the
// warehouse (0: any) or belongs to it; :Material, :Codigo_Familia, :Codigo_Almoxarifado.
inline QStringList materialExiste()
{
    return QStringList{"SELECT M.CODIGO_MATERIAL FROM NORVA_MAT.Material M",
                       "WHERE M.Codigo_Material = :Material ",
                       "   AND M.Codigo_Familia = decode(:Codigo_Familia, 0, M.Codigo_Familia, :Codigo_Familia)  ",
                       "   AND (EXISTS (SELECT 1 FROM NORVA_MAT.ESTOQUE E WHERE E.Codigo_Almoxarifado = :Codigo_Almoxarifado AND "
                       "E.CODIGO_MATERIAL = :MATERIAL)OR (M.CODIGO_ALMOXARIFADO = "
                       "decode(:Codigo_Almoxarifado,0,M.CODIGO_ALMOXARIFADO,:Codigo_Almoxarifado))) ",
                       "   AND M.TIPO_MATERIAL = 'M'"};
}

// The family lookup's statement, one line.
inline QString pesquisaFamilia()
{
    return QStringLiteral(" Select Codigo_Familia \"Código\", Nome \"Família\"     FROM NORVA_MAT.Familia                        ");
}

// The warehouse lookup's statement, one line, for the company whose code company is (a whole
// number as the server wrote it), with the row "<Todos>" (code 0) after the company's warehouses.
inline QString pesquisaAlmoxarifado(const QString &company)
{
    return QStringLiteral(" select /*PRG#8295*/ nome \"Nome\",  codigo_almoxarifado \"Código\" ,  ativo     from "
                          "norva_mat.almoxarifado  where codigo_empresa = ")
           + company + QStringLiteral(" union all ") + QStringLiteral(" Select  ") + QStringLiteral("'<Todos>'")
           + QStringLiteral(" \"Nome\" ") + QStringLiteral(" ,0 \"Código\" ") + QStringLiteral(" , 1 ativo ")
           + QStringLiteral(" from dual ");
}

} // namespace grafico_statements
