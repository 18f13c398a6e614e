/*
 * Works out a material's stock after its last month by straight-line consumption and words the
 * result for its page. projetarEstoque gives the figures, and textosProjecao turns them into
 * Portuguese texts; neither keeps state between calls.
 */
#include "reports/ProjecaoEstoque.h"

#include "platform/db/NumberFormat.h"

#include <algorithm>

Projecao projetarEstoque(const ProjecaoEntrada &entrada)
{
    Projecao projecao;
    const double dmm = std::max(0.0, entrada.dmm);
    projecao.prazoInformado = entrada.prazoEntregaDias.has_value() && *entrada.prazoEntregaDias > 0;
    // A DMM of 30, a lead time of 45 days and a safety stock of 10 give 30 × 45 ÷ 30 + 10 = 55.
    projecao.pontoPedido = entrada.estoqueSeguranca + (projecao.prazoInformado ? dmm * *entrada.prazoEntregaDias / 30.0 : 0.0);
    auto saldoNoMes = [&](int mes) { return std::max(0.0, entrada.saldoFinal - dmm * mes); };

    for (int mes = 1; mes <= Projecao::mesesDesenhados; ++mes) {
        projecao.saldosProjetados.push_back(saldoNoMes(mes));
        // The month that reaches 0 is kept as the last one: 50 with a DMM of 20 gives 30, 10, 0.
        if (projecao.saldosProjetados.back() <= 0)
            break;
    }
    if (entrada.saldoFinal < projecao.pontoPedido)
        projecao.mesPedido = 0;
    // Leaves coverage and stock-out missing and keeps the division below from a zero divisor.
    if (dmm <= 0)
        return projecao;
    projecao.coberturaMeses = std::max(0.0, entrada.saldoFinal) / dmm;
    // A mesPedido of 0 counts as found, since the test asks whether the optional holds a value.
    for (int mes = 1; mes <= Projecao::mesesProcurados && !(projecao.mesPedido && projecao.mesRuptura); ++mes) {
        const double saldo = saldoNoMes(mes);
        if (!projecao.mesPedido && saldo < projecao.pontoPedido)
            projecao.mesPedido = mes;
        if (!projecao.mesRuptura && saldo <= 0)
            projecao.mesRuptura = mes;
    }
    return projecao;
}

TextosProjecao textosProjecao(const Projecao &projecao, const QStringList &mesesSeguintes)
{
    const QString nada = QStringLiteral("—");
    auto nomeDoMes = [&](const std::optional<int> &mes) {
        return mes && *mes >= 1 && *mes <= mesesSeguintes.size() ? mesesSeguintes[*mes - 1] : nada;
    };
    TextosProjecao textos;
    textos.cobertura = QStringLiteral("Cobertura: ")
                       + (projecao.coberturaMeses ? db::formatNumber(*projecao.coberturaMeses, QStringLiteral("#,##0.0")) + QStringLiteral(" meses")
                                                  : nada);
    textos.pedirEm = projecao.mesPedido == 0 ? QStringLiteral("Já abaixo do ponto de pedido")
                                             : QStringLiteral("Pedir em: ") + nomeDoMes(projecao.mesPedido);
    textos.ruptura = QStringLiteral("Ruptura prevista: ") + nomeDoMes(projecao.mesRuptura);
    if (!projecao.prazoInformado)
        textos.prazo = QStringLiteral("Prazo de entrega não informado");
    return textos;
}
