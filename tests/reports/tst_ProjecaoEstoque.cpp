/*
 * Works out stock projections from a balance, a monthly consumption, a safety stock and a lead
 * time, and compares them with expected figures and texts. Each table row goes through
 * projetarEstoque, which gives the numbers, and then through textosProjecao, which turns them into
 * Portuguese lines using the month names handed to it. A second test keeps one projection and
 * changes the number format between two calls. The texts depend on the format in force, so a
 * FormatScope has to be alive while they are made.
 */
#include "reports/ProjecaoEstoque.h"
#include "tests/support/FormatScope.h"

#include <QtTest>
#include <cmath>

// What a page foresees from its own figures, against cases worked out by hand.
class ProjecaoEstoqueTest : public QObject {
    Q_OBJECT
private slots:
    void foreseesFromThePagesFigures_data();
    void foreseesFromThePagesFigures();
    void coverFollowsTheNumberSettings();
};

namespace {

// The first projected balance belongs to the first name, so a stock-out in the fifth month reads
// MAI/25. The rows that look further than the list rely on it having exactly twelve names.
const QStringList mesesSeguintes{"JAN/25", "FEV/25", "MAR/25", "ABR/25", "MAI/25", "JUN/25",
                                 "JUL/25", "AGO/25", "SET/25", "OUT/25", "NOV/25", "DEZ/25"};

} // namespace

// The values of a row follow the order of the columns below; the test fetches them by column name.
void ProjecaoEstoqueTest::foreseesFromThePagesFigures_data()
{
    QTest::addColumn<double>("saldo");
    QTest::addColumn<double>("dmm");
    QTest::addColumn<double>("seguranca");
    QTest::addColumn<double>("prazo"); // NaN: the material has none
    QTest::addColumn<double>("pontoPedido");
    // Ends with the first 0, or after six months if the stock lasts longer.
    QTest::addColumn<std::vector<double>>("projetados");
    QTest::addColumn<QString>("cobertura");
    QTest::addColumn<QString>("pedirEm");
    QTest::addColumn<QString>("ruptura");
    // Empty when a positive lead time is given.
    QTest::addColumn<QString>("aviso");

    // A double column has no empty value, so NaN marks the missing lead time until the test turns
    // it into an empty optional.
    const double none = std::nan("");
    const QString below = QStringLiteral("Já abaixo do ponto de pedido");
    const QString noLeadTime = QStringLiteral("Prazo de entrega não informado");
    // Reorder point 20 × 30 ÷ 30 + 10 = 30; 80, 60, 40, 20 (< 30), 0.
    QTest::newRow("above the reorder point") << 100.0 << 20.0 << 10.0 << 30.0 << 30.0 << std::vector<double>{80, 60, 40, 20, 0}
                                             << "Cobertura: 5,0 meses" << "Pedir em: ABR/25" << "Ruptura prevista: MAI/25" << "";
    // 26 < 30; 26 ÷ 20 = 1,3.
    QTest::newRow("already below the reorder point") << 26.0 << 20.0 << 10.0 << 30.0 << 30.0 << std::vector<double>{6, 0}
                                                     << "Cobertura: 1,3 meses" << below << "Ruptura prevista: FEV/25" << "";
    // Reorder point 4 × 15 ÷ 30 + 10 = 12; 8 is under the safety stock too.
    QTest::newRow("below the safety stock") << 8.0 << 4.0 << 10.0 << 15.0 << 12.0 << std::vector<double>{4, 0}
                                            << "Cobertura: 2,0 meses" << below << "Ruptura prevista: FEV/25" << "";
    // Reorder point 5 × 30 ÷ 30 + 3 = 8, and 0 < 8; the stock-out falls in the first month.
    QTest::newRow("at 0") << 0.0 << 5.0 << 3.0 << 30.0 << 8.0 << std::vector<double>{0} << "Cobertura: 0,0 meses" << below
                          << "Ruptura prevista: JAN/25" << "";
    // Taken as it stands, -5 would give a cover of -1,0. Reorder point 5 × 30 ÷ 30 + 0 = 5.
    QTest::newRow("a negative balance counts as 0") << -5.0 << 5.0 << 0.0 << 30.0 << 5.0 << std::vector<double>{0}
                                                    << "Cobertura: 0,0 meses" << below << "Ruptura prevista: JAN/25" << "";
    // No consumption: the balance stays; no cover, no order month, no stock-out.
    QTest::newRow("DMM 0") << 50.0 << 0.0 << 10.0 << 30.0 << 10.0 << std::vector<double>{50, 50, 50, 50, 50, 50} << "Cobertura: —"
                           << "Pedir em: —" << "Ruptura prevista: —" << "";
    // With nothing consumed the reorder point is the safety stock, 10; 5 < 10 asks for an order
    // although no stock-out is foreseen.
    QTest::newRow("DMM 0 under the safety stock") << 5.0 << 0.0 << 10.0 << 30.0 << 10.0 << std::vector<double>{5, 5, 5, 5, 5, 5}
                                                  << "Cobertura: —" << below << "Ruptura prevista: —" << "";
    // The reorder point is the safety stock: 10; 0 in the fifth month is the first under it.
    QTest::newRow("lead time missing") << 100.0 << 20.0 << 10.0 << none << 10.0 << std::vector<double>{80, 60, 40, 20, 0}
                                       << "Cobertura: 5,0 meses" << "Pedir em: MAI/25" << "Ruptura prevista: MAI/25" << noLeadTime;
    // 0 counts as no lead time: same reorder point, same notice.
    QTest::newRow("lead time zero") << 100.0 << 20.0 << 10.0 << 0.0 << 10.0 << std::vector<double>{80, 60, 40, 20, 0}
                                    << "Cobertura: 5,0 meses" << "Pedir em: MAI/25" << "Ruptura prevista: MAI/25" << noLeadTime;
    // Used as it stands, -30 would give 20 × -30 ÷ 30 + 10 = -10; the expected 10 shows that it is
    // left out.
    QTest::newRow("lead time negative") << 100.0 << 20.0 << 10.0 << -30.0 << 10.0 << std::vector<double>{80, 60, 40, 20, 0}
                                        << "Cobertura: 5,0 meses" << "Pedir em: MAI/25" << "Ruptura prevista: MAI/25" << noLeadTime;
    // Reorder point 100 × 60 ÷ 30 + 50 = 250: 200 in the eighth month; 0 in the tenth. The drawing
    // stops at six months; the months named go on.
    QTest::newRow("a projection that ends after 6 months")
        << 1000.0 << 100.0 << 50.0 << 60.0 << 250.0 << std::vector<double>{900, 800, 700, 600, 500, 400} << "Cobertura: 10,0 meses"
        << "Pedir em: AGO/25" << "Ruptura prevista: OUT/25" << "";
    // Beyond the months named, none is given.
    QTest::newRow("beyond the months named") << 1300.0 << 100.0 << 0.0 << 30.0 << 100.0
                                             << std::vector<double>{1200, 1100, 1000, 900, 800, 700} << "Cobertura: 13,0 meses"
                                             << "Pedir em: —" << "Ruptura prevista: —" << "";
    // A reorder point of 0 (no safety stock, no lead time): nothing falls below it.
    QTest::newRow("reorder point 0") << 40.0 << 20.0 << 0.0 << none << 0.0 << std::vector<double>{20, 0} << "Cobertura: 2,0 meses"
                                     << "Pedir em: —" << "Ruptura prevista: FEV/25" << noLeadTime;
}

void ProjecaoEstoqueTest::foreseesFromThePagesFigures()
{
    QFETCH(double, saldo);
    QFETCH(double, dmm);
    QFETCH(double, seguranca);
    QFETCH(double, prazo);
    // Kept in a named variable so that it lasts until the texts further down are made; they expect
    // a decimal comma.
    support::FormatScope format = support::FormatScope::brazilian();
    ProjecaoEntrada entrada{saldo, dmm, seguranca, std::isnan(prazo) ? std::nullopt : std::optional<double>(prazo)};
    const Projecao projecao = projetarEstoque(entrada);
    QTEST(projecao.pontoPedido, "pontoPedido");
    QTEST(projecao.saldosProjetados, "projetados");
    const TextosProjecao textos = textosProjecao(projecao, mesesSeguintes);
    QTEST(textos.cobertura, "cobertura");
    QTEST(textos.pedirEm, "pedirEm");
    QTEST(textos.ruptura, "ruptura");
    QTEST(textos.prazo, "aviso");
}

void ProjecaoEstoqueTest::coverFollowsTheNumberSettings()
{
    // 123456,7 ÷ 10 = 12345,67 months: large enough for a thousands separator, and rounded to one
    // decimal. The projection is made before either format is set, so the texts must take the
    // format in force when they are written.
    const Projecao projecao = projetarEstoque(ProjecaoEntrada{123456.7, 10, 0, 30});
    {
        support::FormatScope format = support::FormatScope::brazilian();
        QCOMPARE(textosProjecao(projecao, mesesSeguintes).cobertura, QStringLiteral("Cobertura: 12.345,7 meses"));
    }
    support::FormatScope english(QLatin1Char('.'), QLatin1Char(','));
    QCOMPARE(textosProjecao(projecao, mesesSeguintes).cobertura, QStringLiteral("Cobertura: 12,345.7 meses"));
}

QTEST_GUILESS_MAIN(ProjecaoEstoqueTest)
#include "tst_ProjecaoEstoque.moc"
