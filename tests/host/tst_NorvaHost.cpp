#include "host/HostOptions.h"
#include "tests/support/TestServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// norva-host as a support person runs it: its command line, and a scripted run of the report on a
// small server, with the form's own messages for bad filters.
class NorvaHostTest : public QObject {
    Q_OBJECT
private slots:
    void readsItsCommandLine_data();
    void readsItsCommandLine();
    void readsHelpVersionAndInlineValues();
    void rendersAndRefuses_data();
    void rendersAndRefuses();
    void checkHandsTheSessionOver();
    void answersHelpAndVersion();
};

void NorvaHostTest::readsItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("error");
    QTest::newRow("window") << QStringList{"--company", "2", "--language", "3", "--modeless"} << true << "";
    QTest::newRow("render") << QStringList{"render", "--pdf", "a.pdf", "--from", "01/01/2024", "--to", "31/01/2024", "--material", "7"}
                            << true << "";
    QTest::newRow("render without period") << QStringList{"render", "--pdf", "a.pdf"} << false << "render precisa de --pdf, --from e --to";
    QTest::newRow("unknown option") << QStringList{"--senha", "x"} << false << QString::fromUtf8("Opção desconhecida: --senha");
    QTest::newRow("missing value") << QStringList{"--server"} << false << "Falta o valor de --server";
    QTest::newRow("bad number") << QStringList{"--company", "um"} << false << QString::fromUtf8("Valor inválido para --company: um");
    QTest::newRow("unknown command") << QStringList{"imprime"} << false << "Comando desconhecido: imprime";
    QTest::newRow("stray argument") << QStringList{"check", "--company", "2", "extra"} << false << QString::fromUtf8("Opção desconhecida: extra");
    QTest::newRow("unknown inline option") << QStringList{"--senha=x"} << false << QString::fromUtf8("Opção desconhecida: --senha");
    QTest::newRow("unknown short option") << QStringList{"-x"} << false << QString::fromUtf8("Opção desconhecida: -x");
    QTest::newRow("missing value after a command") << QStringList{"render", "--pdf", "a.pdf", "--from"} << false << "Falta o valor de --from";
    QTest::newRow("negative number") << QStringList{"--warehouse", "-1"} << false << QString::fromUtf8("Valor inválido para --warehouse: -1");
}

void NorvaHostTest::readsHelpVersionAndInlineValues()
{
    QString message;
    HostOptions help;
    QVERIFY(help.parse({"render", "--help"}, message));
    QVERIFY(help.help && message.isEmpty());
    HostOptions version;
    QVERIFY(version.parse({"-v"}, message));
    QVERIFY(version.version && !version.help);
    HostOptions inline_;
    QVERIFY(inline_.parse({"render", "--server=/srv/norva", "--pdf=r.pdf", "--from=01/02/2024", "--to", "29/02/2024", "--company=3"}, message));
    QCOMPARE(inline_.serverDirectory, QStringLiteral("/srv/norva"));
    QCOMPARE(inline_.pdfFile, QStringLiteral("r.pdf"));
    QCOMPARE(inline_.from, QStringLiteral("01/02/2024"));
    QCOMPARE(inline_.to, QStringLiteral("29/02/2024"));
    QCOMPARE(inline_.company, 3);
    QVERIFY(HostOptions::usage().contains(QStringLiteral("--warehouse N")));
}

void NorvaHostTest::readsItsCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QString, error);
    HostOptions options;
    QString message;
    QCOMPARE(options.parse(arguments, message), valid);
    QVERIFY2(error.isEmpty() ? message.isEmpty() : message.startsWith(error), qPrintable(message));
    if (arguments.first() == QLatin1String("render") && valid) {
        QCOMPARE(options.mode, HostOptions::Mode::Render);
        QCOMPARE(options.material, 7);
        QCOMPARE(options.company, 1);
    }
    if (arguments.contains(QStringLiteral("--modeless"))) {
        QVERIFY(options.modeless);
        QCOMPARE(options.company, 2);
        QCOMPARE(options.language, 3);
    }
}

void NorvaHostTest::rendersAndRefuses_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("every material") << QStringList{} << 0 << QString::fromUtf8("2 página(s) gravada(s)");
    QTest::newRow("one material") << QStringList{"--material", "20"} << 0 << QString::fromUtf8("1 página(s) gravada(s)");
    QTest::newRow("material of another family")
        << QStringList{"--family", "1", "--material", "20"} << 1
        << QString::fromUtf8("Material não localizado nesta empresa/almoxarifado/familia");
}

void NorvaHostTest::rendersAndRefuses()
{
    QFETCH(QStringList, filters);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    support::TestServer norva;
    norva.run({"insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa', 'SP')",
               "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
               "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
               "insert into norva_mat.familia values (1, 'Parafusos')",
               "insert into norva_mat.familia values (2, 'Tintas')",
               "insert into norva_mat.material values (10, 'Parafuso', 1, 'M', 30, 1)",
               "insert into norva_mat.material values (20, 'Tinta', 2, 'M', 30, 1)",
               "insert into norva_mat.estoque values (10, 1)",
               "insert into norva_mat.estoque values (20, 1)",
               "insert into norva_mat.parametro_materiais values (1, 1.5)"});
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(NORVA_HOST_PATH),
               QStringList{"render", "--server", norva.directory(), "--pdf", pdf, "--from", "01/01/2024", "--to", "31/03/2024"} + filters);
    QVERIFY(host.waitForFinished(60000));
    const QString printed = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
    QCOMPARE(host.exitCode(), exitCode);
    QVERIFY2(printed.contains(output), qPrintable(printed));
    QCOMPARE(QFileInfo(pdf).size() > 0, exitCode == 0);
    QVERIFY(!printed.contains(norva.credentials().password)); // no secret on any output
}

void NorvaHostTest::checkHandsTheSessionOver()
{
    support::TestServer norva;
    QProcess host;
    host.start(QStringLiteral(NORVA_HOST_PATH), {"check", "--server", norva.directory(), "--language", "2"});
    QVERIFY(host.waitForFinished(60000));
    const QString printed = QString::fromUtf8(host.readAllStandardOutput());
    QCOMPARE(host.exitCode(), 0);
    QVERIFY(printed.contains(QStringLiteral("Linhas de entrega restantes após DBSync: 0")));
    QVERIFY(printed.contains(QStringLiteral("Idioma: 2")));
    QVERIFY(!printed.contains(QStringLiteral("PASSWORD")));
}

void NorvaHostTest::answersHelpAndVersion()
{
    QProcess host;
    host.start(QStringLiteral(NORVA_HOST_PATH), {"--version"});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    const QString version = QString::fromUtf8(host.readAllStandardOutput()).trimmed();
    QVERIFY2(QRegularExpression(QStringLiteral("^norva-host \\d+\\.\\d+\\.\\d+$")).match(version).hasMatch(), qPrintable(version));
    host.start(QStringLiteral(NORVA_HOST_PATH), {"--help"});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    QVERIFY(QString::fromUtf8(host.readAllStandardOutput()).contains(QStringLiteral("norva-host render --server DIR")));
    host.start(QStringLiteral(NORVA_HOST_PATH), {"--nada"});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 2);
    QVERIFY(QString::fromUtf8(host.readAllStandardError()).startsWith(QString::fromUtf8("Opção desconhecida: --nada")));
}

QTEST_GUILESS_MAIN(NorvaHostTest)
#include "tst_NorvaHost.moc"
