// The report window on a PostgreSQL server that stops while the window is open: the next
// Visualiza goes the error path at once, and once the server is back the next one previews again.
#include "framework/errors/U_Erro.h"
#include "framework/forms/U_Preview.h"
#include "library/LibraryShell.h"
#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"
#include "server/SuiteServer.h"
#include "tests/reports/VisualizaProbe.h"
#include "tests/support/FormatScope.h"
#include "tests/support/PostgresCluster.h"

#include <QTemporaryDir>
#include <QtTest>

class GraficoOnPostgresTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void visualizaAfterTheServerStoppedAndCameBack();
    void projectionReadsItsFiguresOnPostgres();

private:
    // Clicks Visualiza; the pages the preview showed (-1 when no preview opened).
    int visualiza();

    support::PostgresCluster cluster;
    QTemporaryDir work;
    std::unique_ptr<support::FormatScope> format;
    std::unique_ptr<db::Connection> session;
    TF_Rel_GraficoAcompanhamentoEstoque *form = nullptr;
    QStringList shownForms; // modal forms other than the preview, by class
    QStringList messages;   // message boxes' texts and technical texts
    QString errorShown;     // the error dialog's text
    std::vector<report::Page> shownPages; // the pages of the last preview
};

void GraficoOnPostgresTest::initTestCase()
{
    NORVA_REQUIRE_POSTGRES(cluster);
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    qputenv("PGPASSWORD", cluster.adminPassword().toUtf8());
    cluster.run({QStringLiteral("CREATE DATABASE estoque")});
    const QString address = cluster.address(QStringLiteral("estoque"));
    const server::Credentials credentials = server::createSuiteServer(address, QStringLiteral("NORVA"));
    server::addSuiteDemoData(address, credentials, 1, QDate(2026, 11, 30), {});
    session = server::connectToServer(address, credentials.user, credentials.password);
    server::enableSuiteRole(*session, credentials.rolePassword);
    for (const char *sql : {"BEGIN NORVA.SET_NLS_PARAMETERS; END;", "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;"})
        session->prepare(QString::fromLatin1(sql))->step();
    format = std::make_unique<support::FormatScope>(QChar(','), QChar('.'));
    library::startUp();
    library::dbSync(session.get());
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request.text + u'\n' + request.technicalText;
        return ui::ModalResult::OK;
    });
    form = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    form->show();
    form->Edit_Data_Inicial->setDate(db::DateTime::fromParts(2026, 11, 1));
    form->Edit_Data_Final->setDate(db::DateTime::fromParts(2026, 11, 30));
    form->edt_Familia->setText(QStringLiteral("1"));
}

void GraficoOnPostgresTest::cleanupTestCase()
{
    if (form != nullptr)
        form->free();
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    library::libExit();
    session.reset();
}

int GraficoOnPostgresTest::visualiza()
{
    const visualiza_probe::Shown shown = visualiza_probe::click(*form);
    shownForms << shown.otherForms;
    if (!shown.errorText.isEmpty())
        errorShown = shown.errorText;
    shownPages = shown.pageList;
    return shown.pages;
}

void GraficoOnPostgresTest::visualizaAfterTheServerStoppedAndCameBack()
{
    const int pages = visualiza();
    QVERIFY(pages > 0);
    QVERIFY2(shownForms.isEmpty() && messages.isEmpty(), qPrintable(shownForms.join(u' ') + messages.join(u' ')));

    QVERIFY(cluster.stopServer());
    QCOMPARE(visualiza(), -1);
    // The server cannot give its message for a lost link: the error dialog says it in the module's
    // own words, naming the server as configured.
    QCOMPARE(shownForms, QStringList{QStringLiteral("TF_Erro")});
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    QCOMPARE(errorShown.section(u'\n', 0, 0),
             QString::fromUtf8("O servidor de banco de dados (%1) não responde.").arg(cluster.address(QStringLiteral("estoque"))));

    QVERIFY2(cluster.startServerAgain(), qPrintable(cluster.failure()));
    shownForms.clear();
    messages.clear();
    QCOMPARE(visualiza(), pages);
    QVERIFY2(shownForms.isEmpty() && messages.isEmpty(), qPrintable(shownForms.join(u' ') + messages.join(u' ')));
}

// With the projection on, the lead times and the following months' names come from this server:
// the months after November 2026 in the session's language, and a reorder point made of the page's
// own safety stock and DMM and the material's lead time as the server keeps it.
void GraficoOnPostgresTest::projectionReadsItsFiguresOnPostgres()
{
    form->usarProjecao(true);
    shownForms.clear();
    messages.clear();
    const int shown = visualiza();
    form->usarProjecao(false);
    QVERIFY2(shownForms.isEmpty() && messages.isEmpty(), qPrintable(shownForms.join(u' ') + errorShown + messages.join(u' ')));
    QVERIFY(shown > 0);
    const std::vector<report::Page> pages = shownPages;
    QVERIFY(!pages.empty());
    const report::Page &page = pages.front();
    const report::ChartItem *chart = page.chart();
    QVERIFY(chart->data.categories.contains(QStringLiteral("NOV/26")));
    const qsizetype last = chart->data.categories.indexOf(QStringLiteral("NOV/26"));
    const QStringList following{"DEZ/26", "JAN/27", "FEV/27", "MAR/27", "ABR/27", "MAI/27"};
    QCOMPARE(chart->data.categories.mid(last + 1), following.mid(0, chart->data.categories.size() - last - 1));
    QVERIFY(page.text(QStringLiteral("ppCobertura"))->text.startsWith(QStringLiteral("Cobertura: ")));

    const QString code = page.text(QStringLiteral("ppDBText2"))->text;
    auto leadTime = session->prepare(QStringLiteral("select lead_time from norva_mat.material where codigo_material = ") + code);
    QVERIFY(leadTime->step());
    const double days = leadTime->value(0).toNumber();
    QVERIFY(days > 0);
    QCOMPARE(chart->data.levels.size(), size_t(2));
    const double safety = chart->data.levels[0].value;
    double dmm = 0;
    QVERIFY(db::parseNumber(QString(page.text(QStringLiteral("ppDBText4"))->text).remove(QLatin1Char('.')), dmm));
    QVERIFY2(qAbs(chart->data.levels[1].value - (safety + dmm * days / 30)) < 1e-6,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(chart->data.levels[1].value).arg(safety).arg(dmm).arg(days)));
}

QTEST_MAIN(GraficoOnPostgresTest)
#include "tst_GraficoOnPostgres.moc"
