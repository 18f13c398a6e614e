#include "framework/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "library/LibraryShell.h"
#include "platform/report/Generator.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/PrintDialog.h"
#include "server/Server.h"
#include "tests/support/FormatScope.h"
#include "tests/support/TestServer.h"

#include <QPrinter>
#include <QtTest>

namespace {

// 300 characters in words of five letters and a blank.
QString longDescription()
{
    QString text;
    for (int word = 0; word < 50; ++word)
        text += QStringLiteral("%1bcde ").arg(QChar(u'a' + word % 26));
    return text.trimmed() + QStringLiteral("!");
}

void execute(db::Connection &connection, const QString &sql)
{
    connection.prepare(sql)->step();
}

} // namespace

// The accounting inconsistency report: the grid, its header texts and the printed report.
class InconsistenciaTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headerTexts_data();
    void headerTexts();
    void gridShowsTheRowsAndTheirCount();
    void reportPrintsTheWholeDescriptionWrapped();
    void printsThroughThePrintDialog();
    void rowCountText_data();
    void rowCountText();

private:
    // A session of the server whose clock reads 05/03/2025 at noon, handed to the module.
    void connectOn05032025();
    std::unique_ptr<support::FormatScope> format;
    std::unique_ptr<support::TestServer> norva;
    std::unique_ptr<server::OracleConnection> session;
    TF_ProcessarContabilizacaoInconsistencia *form = nullptr;
};

void InconsistenciaTest::init()
{
    format = std::make_unique<support::FormatScope>(QChar(','), QChar('.'));
    norva = std::make_unique<support::TestServer>();
    norva->run({"insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa Metais', 'SP')"});
    connectOn05032025();
    library::startUp();
    library::dbSync(session.get());
}

void InconsistenciaTest::cleanup()
{
    if (form != nullptr)
        form->free();
    form = nullptr;
    ui::DialogSeam::setSystemDialogAnswerer({});
    library::libExit();
    library::unload();
    session.reset();
    norva.reset();
    format.reset();
}

void InconsistenciaTest::connectOn05032025()
{
    const QDateTime noon(QDate(2025, 3, 5), QTime(12, 0));
    server::Server::open(norva->directory()).setClockOffsetHours(QDateTime::currentDateTime().secsTo(noon) / 3600.0);
    session = norva->connectAgain();
}

void InconsistenciaTest::headerTexts_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("companyText");
    QTest::newRow("the current company") << 1 << QStringLiteral("ALFA METAIS");
    QTest::newRow("no company") << 0 << QStringLiteral("<Todas>");
}

void InconsistenciaTest::headerTexts()
{
    QFETCH(int, company);
    QFETCH(QString, companyText);
    execute(*session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(%1); END;").arg(company));
    form = ui::Application::instance().createFormRaising<TF_ProcessarContabilizacaoInconsistencia>();
    QCOMPARE(form->sEmpresaContabil, companyText);
    QCOMPARE(form->sPeriodoContabil, QStringLiteral("05/03/2025 a 05/03/2025"));
    std::vector<report::Page> pages;
    report::Generator(form->Relatorio).run([&](report::Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages[0].text(QStringLiteral("pplbEmpresa"))->text, companyText);
    QCOMPARE(pages[0].text(QStringLiteral("pplbPeriodo"))->text, QStringLiteral("05/03/2025 a 05/03/2025"));
}

void InconsistenciaTest::gridShowsTheRowsAndTheirCount()
{
    execute(*session, QStringLiteral("insert into norva_fis.inconsistencia_contabilizacao values (1, to_date('06/03/2025'), 'K2', 'NFE', 'D2', 'segunda')"));
    execute(*session, QStringLiteral("insert into norva_fis.inconsistencia_contabilizacao values (1, to_date('05/03/2025'), 'K3', 'NFS', 'D3', '%1')")
                          .arg(longDescription()));
    execute(*session, QStringLiteral("insert into norva_fis.inconsistencia_contabilizacao values (1, to_date('05/03/2025'), 'K1', 'CTE', 'D1', 'primeira')"));
    form = ui::Application::instance().createFormRaising<TF_ProcessarContabilizacaoInconsistencia>();
    QCOMPARE(form->cxGrid1DBTableView1Footer->caption(), QStringLiteral("Total:3"));
    QStringList shown;
    for (int column = 0; column < form->cxGrid1->columnCount(); ++column)
        if (form->cxGrid1->columnVisible(column))
            shown << form->cxGrid1->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{"Empresa", "Data", "Chave", QString::fromUtf8("Espécie"), "Documento", QString::fromUtf8("Descrição")}));
    // Date, then kind: K1 (CTE), K3 (NFS), K2.
    QAbstractItemModel *model = form->cxGrid1->model();
    QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("K1"));
    QCOMPARE(model->data(model->index(1, 2)).toString(), QStringLiteral("K3"));
    QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("05/03/2025"));
    const int description = form->Q_Inconsistencia.fieldByName(QStringLiteral("DESCRICAO")).index();
    QCOMPARE(model->data(model->index(1, description)).toString(), longDescription().left(250));
}

void InconsistenciaTest::reportPrintsTheWholeDescriptionWrapped()
{
    execute(*session, QStringLiteral("insert into norva_fis.inconsistencia_contabilizacao values (1, to_date('05/03/2025'), 'K1', 'CTE', 'D1', 'curta')"));
    execute(*session, QStringLiteral("insert into norva_fis.inconsistencia_contabilizacao values (1, to_date('06/03/2025'), 'K2', 'NFS', 'D2', '%1')")
                          .arg(longDescription()));
    form = ui::Application::instance().createFormRaising<TF_ProcessarContabilizacaoInconsistencia>();
    std::vector<report::Page> pages;
    report::Generator(form->Relatorio).run([&](report::Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    QCOMPARE(pages.size(), size_t(1));
    std::vector<const report::TextItem *> descriptions;
    for (const report::TextItem *text : pages[0].texts())
        if (text->name == QStringLiteral("ppDBMemo1"))
            descriptions.push_back(text);
    QCOMPARE(descriptions.size(), size_t(2));
    QCOMPARE(descriptions[0]->text, QStringLiteral("curta"));
    const QString wrapped = descriptions[1]->text;
    QVERIFY(wrapped.count(u'\n') >= 3); // 300 characters of 8-point text in 85 mm
    QCOMPARE(QString(wrapped).replace(u'\n', u' '), longDescription());
    // The band stretched: the next row starts below every line of this one.
    QVERIFY(descriptions[1]->boxMm.height() > 3 * 3.44);
    QVERIFY(pages[0].text(QStringLiteral("ppLabel10")) != nullptr);
}

void InconsistenciaTest::printsThroughThePrintDialog()
{
    execute(*session, QStringLiteral("insert into norva_fis.inconsistencia_contabilizacao values (1, to_date('05/03/2025'), 'K1', 'CTE', 'D1', '%1')")
                          .arg(longDescription()));
    form = ui::Application::instance().createFormRaising<TF_ProcessarContabilizacaoInconsistencia>();
    QTemporaryDir folder;
    const QString printed = qEnvironmentVariableIsSet("NORVA_KEEP_PRINT") ? qEnvironmentVariable("NORVA_KEEP_PRINT")
                                                                           : folder.filePath(QStringLiteral("inconsistencias.pdf"));
    bool asked = false;
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &dialog) {
        asked = true;
        static_cast<ui::PrintDialog &>(dialog).printer().setOutputFileName(printed);
        return true;
    });
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(form->Relatorio.deviceType, QStringLiteral("Printer"));
    QVERIFY(QFileInfo(printed).size() > 0);
    // The grid still reads the query the report walked.
    QVERIFY(form->Q_Inconsistencia.active());
}

void InconsistenciaTest::rowCountText_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << QStringLiteral("Total:0");
    QTest::newRow("three") << 3 << QStringLiteral("Total:3");
    QTest::newRow("thousands") << 12345 << QStringLiteral("Total:12.345");
}

void InconsistenciaTest::rowCountText()
{
    QFETCH(int, rows);
    QFETCH(QString, expected);
    QCOMPARE(textoTotalLinhas(rows), expected);
}

QTEST_MAIN(InconsistenciaTest)
#include "tst_U_ProcessarContabilizacaoInconsistencia.moc"
