#include "data/U_NORVA.h"
#include "platform/db/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QBuffer>
#include <QtTest>

// The shared database routines against the server stand-in.
class NorvaRoutinesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namesCompanies_data();
    void namesCompanies();
    void namesAllCompaniesWithoutTheServer();
    void looksUpOneField();
    void readsTheCurrentCompany();
    void readsTheServersClock();
    void fetchesTheLogo();

private:
    std::unique_ptr<support::TestServer> norva;
    std::unique_ptr<db::Database> database;
};

void NorvaRoutinesTest::init()
{
    norva = std::make_unique<support::TestServer>();
    norva->run({QStringLiteral("insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Indústria Ação', 'SP')"),
                QStringLiteral("insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (2, 'norva ltda', 'PR')"),
                QStringLiteral("insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (3, null, 'PR')"),
                QStringLiteral("insert into norva_mat.almoxarifado (codigo_almoxarifado, nome, ativo, codigo_empresa) values (5, 'Central', 1, 1)"),
                QStringLiteral("insert into norva_mat.almoxarifado (codigo_almoxarifado, nome, ativo, codigo_empresa) values (6, 'Antigo', 0, 1)")});
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->attachHandle(&norva->session());
}

void NorvaRoutinesTest::cleanup()
{
    database.reset();
    norva.reset();
}

void NorvaRoutinesTest::namesCompanies_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("accents keep their case") << 1.0 << QString::fromUtf8("INDúSTRIA AçãO");
    QTest::newRow("plain") << 2.0 << "NORVA LTDA";
    QTest::newRow("null name") << 3.0 << "";
    QTest::newRow("no such company") << 99.0 << "";
    QTest::newRow("zero") << 0.0 << "<Todas>";
    QTest::newRow("negative") << -4.0 << "<Todas>";
}

void NorvaRoutinesTest::namesCompanies()
{
    QFETCH(double, code);
    QTEST(NomeEmpresa(code), "name");
}

void NorvaRoutinesTest::namesAllCompaniesWithoutTheServer()
{
    database->detach();
    QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
    QVERIFY_THROWS_EXCEPTION(db::Error, NomeEmpresa(1)); // a real code needs the server
}

void NorvaRoutinesTest::looksUpOneField()
{
    QCOMPARE(BuscaCampo(QStringLiteral("NORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                        QString(), db::Variant(6.0)),
             db::Variant(QStringLiteral("Antigo")));
    QVERIFY(BuscaCampo(QStringLiteral("NORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                       QStringLiteral("ATIVO = 1"), db::Variant(6.0))
                .isNull());
    QCOMPARE(BuscaCampo(QStringLiteral("NORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                        QStringLiteral("ATIVO = 1"), db::Variant(5.0)),
             db::Variant(QStringLiteral("Central")));
    const db::Variant missing = BuscaCampo(QStringLiteral("NORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"),
                                           QStringLiteral("CODIGO_ALMOXARIFADO"), QString(), db::Variant(77.0));
    QVERIFY(missing.isNull());
    QCOMPARE(missing.toString(), QString());
    // A key typed with quotes travels as a value and cannot change the statement.
    QVERIFY(BuscaCampo(QStringLiteral("NORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                       QString(), db::Variant(QStringLiteral("5' or '1'='1")))
                .isNull());
}

void NorvaRoutinesTest::readsTheCurrentCompany()
{
    QCOMPARE(EmpresaAtual(), 0); // none set yet
    norva->run({QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(2); END;")});
    QCOMPARE(EmpresaAtual(), 2);
}

void NorvaRoutinesTest::readsTheServersClock()
{
    // The server's clock is the local one plus its offset, cut to the second.
    const db::FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 30, 15, 600)));
    QCOMPARE(DataHoraServidor().toQDateTime(), QDateTime(QDate(2026, 12, 15), QTime(10, 30, 15)));

    server::Server::open(norva->directory()).setClockOffsetHours(5);
    auto later = norva->connectAgain();
    database->detach();
    database->attachHandle(later.get());
    QCOMPARE(DataHoraServidor().toQDateTime(), QDateTime(QDate(2026, 12, 15), QTime(15, 30, 15)));
    database->detach();
}

void NorvaRoutinesTest::fetchesTheLogo()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    auto update = norva->session().prepare(QStringLiteral("update norva_fis.empresa set logotipo = :logo where codigo_empresa = :c"));
    update->bind(QStringLiteral("logo"), db::Variant::fromBytes(bytes));
    update->bind(QStringLiteral("c"), db::Variant(1.0));
    update->step();
    auto broken = norva->session().prepare(QStringLiteral("update norva_fis.empresa set logotipo = :logo where codigo_empresa = 3"));
    broken->bind(QStringLiteral("logo"), db::Variant::fromBytes("not a bitmap"));
    broken->step();

    QVERIFY(LogotipoEmpresa() == nullptr); // no current company
    norva->run({QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;")});
    std::unique_ptr<QImage> logo = LogotipoEmpresa();
    QVERIFY(logo != nullptr);
    QCOMPARE(logo->size(), QSize(4, 3));
    QCOMPARE(QColor(logo->pixel(2, 1)), QColor(Qt::blue));
    norva->run({QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(2); END;")});
    QVERIFY(LogotipoEmpresa() == nullptr); // no logo
    norva->run({QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(3); END;")});
    QVERIFY(LogotipoEmpresa() == nullptr); // unreadable picture
    database->detach();
    QVERIFY(LogotipoEmpresa() == nullptr); // no connection: none, and no error
}

QTEST_MAIN(NorvaRoutinesTest)
#include "tst_U_NORVA.moc"
