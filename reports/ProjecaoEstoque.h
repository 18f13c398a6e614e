#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Where a material's stock goes after the last month of its page, foreseen from the page's own
// figures: the last month-end balance, the average monthly consumption (DMM), the safety stock and
// the material's lead time. Consumption is taken to go on at the DMM, month after month.
struct ProjecaoEntrada {
    double saldoFinal = 0;                   // the last month's balance
    double dmm = 0;                          // average monthly consumption; 0 or less: none
    double estoqueSeguranca = 0;             // the page's safety stock (0 when it has none)
    std::optional<double> prazoEntregaDias;  // lead time in days; missing when the material has none
};

struct Projecao {
    // How many months after the last one the drawing shows at most, and how far the order and
    // stock-out months are looked for.
    static constexpr int mesesDesenhados = 6;
    static constexpr int mesesProcurados = 120;

    // DMM × lead time ÷ 30 + safety stock; the safety stock alone when the lead time is missing,
    // zero or negative.
    double pontoPedido = 0;
    bool prazoInformado = false;
    // The balance foreseen at the end of month 1, 2, … after the last: last balance − DMM × k,
    // never below 0, up to the month it reaches 0, at most mesesDesenhados months.
    std::vector<double> saldosProjetados;
    // Last balance ÷ DMM (a negative balance counts as 0); missing when there is no consumption.
    std::optional<double> coberturaMeses;
    // The first month (1 = the month after the last) whose foreseen balance is below the reorder
    // point: 0 when the last balance already is; missing when none is within mesesProcurados.
    std::optional<int> mesPedido;
    // The first month whose foreseen balance reaches 0; missing without consumption or when none is
    // within mesesProcurados.
    std::optional<int> mesRuptura;
};

// Foresees a material's stock from its page's figures.
Projecao projetarEstoque(const ProjecaoEntrada &entrada);

// The texts a page shows beside DMM and the safety stock.
struct TextosProjecao {
    QString cobertura; // "Cobertura: 2,5 meses" in the module's number settings; "Cobertura: —"
    QString pedirEm;   // "Pedir em: MAR/24"; "Já abaixo do ponto de pedido"; "Pedir em: —"
    QString ruptura;   // "Ruptura prevista: MAI/24"; "Ruptura prevista: —"
    QString prazo;     // "Prazo de entrega não informado", or empty
};

// The texts for projecao, with months named from mesesSeguintes (the names of the months after
// the last one, in order, as the page names its months). A month past the names given reads "—".
TextosProjecao textosProjecao(const Projecao &projecao, const QStringList &mesesSeguintes);

// What one material's page foresees: the figures, their texts, the projected months' names (one per
// projected balance) and the safety stock the page gives (0 when it gives none).
struct PaginaProjetada {
    Projecao projecao;
    TextosProjecao textos;
    QStringList meses;
    double estoqueSeguranca = 0;
};
