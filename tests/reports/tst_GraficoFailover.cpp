// The report window on a primary with a hot standby, through one address naming both: the primary
// is lost and the standby promoted while the window is open. The action that meets the loss shows
// the error once; the next one reaches the new primary through the same address, with the
// session's role, national settings and company set again, and shows the same pages.
#include "framework/errors/U_Erro.h"
#include "framework/forms/U_Preview.h"
#include "library/LibraryShell.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"
#include "server/SuiteServer.h"
#include "tests/reports/VisualizaProbe.h"
#include "tests/support/FormatScope.h"
#include "tests/support/PostgresTopology.h"
#include "tests/support/SuiteSession.h"

#include <QTemporaryDir>
#include <QtTest>

class GraficoFailoverTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void visualizaReachesThePromotedStandby();

private:
    // Clicks Visualiza; the pages the preview showed (-1 when no preview opened).
    int visualiza();
    // The first column of the first row of sql on the module's session.
    QString onSession(const QString &sql);

    support::PostgresTopology servers;
    support::PostgresCluster &primary = servers.primary();
    support::PostgresCluster *standby = nullptr; // once initTestCase made it
    QTemporaryDir work;
    QString address; // both servers, the primary first
    std::unique_ptr<support::FormatScope> format;
    std::unique_ptr<db::Connection> session;
    TF_Rel_GraficoAcompanhamentoEstoque *form = nullptr;
    QStringList shownForms; // modal forms other than the preview, by class
    QStringList messages;   // message boxes' texts and technical texts
    QString errorShown;     // the error dialog's text
};

void GraficoFailoverTest::initTestCase()
{
    NORVA_REQUIRE_POSTGRES(servers);
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    const QString primaryAddress = primary.address(QStringLiteral("estoque"));
    const server::Credentials credentials = server::createSuiteServer(primaryAddress, QStringLiteral("NORVA"));
    server::addSuiteDemoData(primaryAddress, credentials, 1, QDate(2026, 11, 30), {});
    servers.addStandby();
    NORVA_REQUIRE_POSTGRES(servers);
    standby = &servers.standby();
    // A short connection timeout: a lost host costs at most that.
    address = support::PostgresTopology::address({primary.port(), standby->port()}, QStringLiteral("connect_timeout=3"));
    session = support::openSuiteSession(address, credentials);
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

void GraficoFailoverTest::cleanupTestCase()
{
    if (form != nullptr)
        form->free();
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    library::libExit();
    session.reset();
}

int GraficoFailoverTest::visualiza()
{
    const visualiza_probe::Shown shown = visualiza_probe::click(*form);
    shownForms << shown.otherForms;
    if (!shown.errorText.isEmpty())
        errorShown = shown.errorText;
    return shown.pages;
}

QString GraficoFailoverTest::onSession(const QString &sql)
{
    const auto statement = session->prepare(sql);
    return statement->step() ? statement->value(0).toString() : QStringLiteral("(nenhuma linha)");
}

void GraficoFailoverTest::visualizaReachesThePromotedStandby()
{
    const int pages = visualiza();
    QVERIFY(pages > 0);
    QVERIFY2(shownForms.isEmpty() && messages.isEmpty(), qPrintable(shownForms.join(u' ') + messages.join(u' ')));

    QVERIFY2(primary.stopServer(), qPrintable(primary.failure()));
    QVERIFY2(standby->promote(), qPrintable(standby->failure()));

    // The action that meets the lost primary: the error dialog, once, naming the address.
    QCOMPARE(visualiza(), -1);
    QCOMPARE(shownForms, QStringList{QStringLiteral("TF_Erro")});
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    QCOMPARE(errorShown.section(u'\n', 0, 0),
             QString::fromUtf8("O servidor de banco de dados (%1) não responde.").arg(address));

    // The next one works on the promoted standby, with the same pages.
    shownForms.clear();
    messages.clear();
    QCOMPARE(visualiza(), pages);
    QVERIFY2(shownForms.isEmpty() && messages.isEmpty(), qPrintable(shownForms.join(u' ') + messages.join(u' ')));
    // The new server session has the role (the suite's tables), the company and the national settings.
    QCOMPARE(onSession(QStringLiteral("SELECT NORVA.PKG_NORVA.GET_EMPRESA FROM DUAL")), QStringLiteral("1"));
    QCOMPARE(onSession(QStringLiteral("SELECT TO_CHAR(TO_DATE('01/02/2026'), 'MON/YY') FROM DUAL")), QStringLiteral("FEV/26"));
    QVERIFY(onSession(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.MATERIAL")).toInt() > 0);
    const auto newPrimary = standby->connect(QStringLiteral("estoque"));
    const auto onNewPrimary = newPrimary->prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'norva'"));
    QVERIFY(onNewPrimary->step());
    QVERIFY(onNewPrimary->value(0).toNumber() >= 1);
}

QTEST_MAIN(GraficoFailoverTest)
#include "tst_GraficoFailover.moc"
