#include "framework/errors/U_Erro.h"
#include "framework/errors/ServerFailure.h"
#include "framework/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "library/LibraryShell.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogSeam.h"
#include "tests/support/FormatScope.h"
#include "tests/support/RecordingConnection.h"
#include "tests/support/TestServer.h"

#include <QtTest>

namespace {

// As sent: one line each, ended by the line break that a query's statement text always has.
const char *recordBlock = "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;\r\n";
const char *clearBlock =
    "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;\r\n";
const char *lookup = "select norva.pkg_erro.mensagem_erro(:1) mensagem from dual\r\n";

} // namespace

// The error dialog as the module's exception handler: the server's message for an error, the
// technical text kept for support, and the accounting path for postings marked CTB_ONLINE.
class ErroTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheServersMessageNotTheError();
    void closesWith_data();
    void closesWith();
    void copiesFiveLines();
    void clipboardText_data();
    void clipboardText();
    void accountingPath_data();
    void accountingPath();
    void accountingReportFailing();
    void serverUnreachable();
    void serverFailuresExplainedByTheModule_data();
    void serverFailuresExplainedByTheModule();
    void damagedFilesAreExplainedByTheServer();
    void serverFailureMessageNamesTheServer_data();
    void serverFailureMessageNamesTheServer();
    void nestedErrorsEachClose();
    void accountingCleanUpFailingKeepsBothFailures();
    void emptyMessageIsNullAndGivesTheGeneralOne();

private:
    // Hands an error to the application object as an event handler would.
    void raise(const QString &text)
    {
        ui::Application::instance().invoke([&] { throw db::Error(text); });
    }
    void failPosting(const QString &document);

    std::unique_ptr<support::FormatScope> format;
    std::unique_ptr<support::TestServer> norva;
    std::unique_ptr<support::RecordingConnection> link;
    QList<ui::MessageRequest> boxes;
    QStringList shownForms;
};

void ErroTest::init()
{
    format = std::make_unique<support::FormatScope>(QChar(','), QChar('.'));
    norva = std::make_unique<support::TestServer>();
    norva->run({
        "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa Metais', 'SP')",
        "insert into norva.mensagem_erro values ('ORA-00942', 'Tabela inexistente.' || chr(13) || chr(10) || 'Informe o suporte.')",
        "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;",
    });
    link = std::make_unique<support::RecordingConnection>(norva->session());
    library::startUp();
    library::dbSync(link.get());
    link->forget();
    boxes.clear();
    shownForms.clear();
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        boxes << request;
        return ui::ModalResult::OK;
    });
}

void ErroTest::cleanup()
{
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    library::libExit();
    library::unload();
    link.reset();
    norva.reset();
    format.reset();
}

void ErroTest::failPosting(const QString &document)
{
    try {
        norva->run({QStringLiteral("BEGIN NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, to_date('05/03/2025'), '%1', 100, 90); END;")
                        .arg(document)});
    } catch (const db::Error &) {
        return;
    }
    QFAIL("the posting must fail");
}

void ErroTest::showsTheServersMessageNotTheError()
{
    const QString error = QStringLiteral("ORA-00942: table or view does not exist");
    QString memo;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
        shownForms << form.objectName();
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->performClick();
    });
    raise(error);
    QCOMPARE(shownForms, QStringList{QStringLiteral("F_Erro")});
    QCOMPARE(memo, QStringLiteral("Tabela inexistente.\nInforme o suporte."));
    QCOMPARE(F_Erro->mensagemTecnica(), error);
    QVERIFY(boxes.isEmpty());
    // Exactly one lookup, with the error's text bound to its one parameter.
    QCOMPARE(link->statements(), QStringList{QString::fromLatin1(lookup)});
    QCOMPARE(link->binds().size(), 1);
    QCOMPARE(link->binds()[0].first, QStringLiteral("1"));
    QCOMPARE(link->binds()[0].second, error);
}

void ErroTest::closesWith_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("OK button") << 0 << false;
    QTest::newRow("Fechar") << 0 << true;
}

void ErroTest::closesWith()
{
    QFETCH(int, key);
    QFETCH(bool, byMenu);
    ui::ModalResult result = ui::ModalResult::None;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &) {
        if (key != 0) {
            F_Erro->Memo1->setFocus();
            QTest::keyClick(F_Erro->Memo1, Qt::Key(key));
        } else if (byMenu) {
            F_Erro->Fechar1->trigger();
        } else {
            QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
        }
        result = F_Erro->modalResult();
    });
    raise(QStringLiteral("ORA-00942: table or view does not exist"));
    QCOMPARE(result, ui::ModalResult::OK);
    QVERIFY(!F_Erro->isVisible());
}

void ErroTest::copiesFiveLines()
{
    ui::setClipboardText(QStringLiteral("antes"));
    ui::DialogSeam::setModalAnswerer([&](ui::Form &) {
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->performClick();
    });
    raise(QStringLiteral("ORA-00942: table or view does not exist"));
    QCOMPARE(ui::clipboardText(), QString::fromUtf8("****** Mensagem Exibida ******\r\n"
                                                   "Tabela inexistente.\r\nInforme o suporte.\r\n"
                                                   "\r\n"
                                                   "****** Mensagem Técnica ******\r\n"
                                                   "ORA-00942: table or view does not exist\r\n"));
}

void ErroTest::clipboardText_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("technical");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line") << QStringLiteral("Erro.") << QStringLiteral("ORA-01722: invalid number")
                              << QString::fromUtf8("****** Mensagem Exibida ******\r\nErro.\r\n\r\n"
                                                   "****** Mensagem Técnica ******\r\nORA-01722: invalid number\r\n");
    QTest::newRow("technical text kept as it is") << QString() << QStringLiteral("ORA-1\nORA-06512: at line 1")
                                                  << QString::fromUtf8("****** Mensagem Exibida ******\r\n\r\n\r\n"
                                                                       "****** Mensagem Técnica ******\r\nORA-1\nORA-06512: at line 1\r\n");
}

void ErroTest::clipboardText()
{
    QFETCH(QString, shown);
    QFETCH(QString, technical);
    QFETCH(QString, expected);
    QCOMPARE(textoInformacoesTecnicas(shown, technical), expected);
}

void ErroTest::accountingPath_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("reportShown");
    QTest::addColumn<bool>("ordinary");
    QTest::newRow("marked, with inconsistencies") << QStringLiteral("ORA-20100: CTB_ONLINE - Contabilização inconsistente")
                                                  << true << true << false;
    QTest::newRow("marked anywhere") << QStringLiteral("ORA-06512: at line 3 (CTB_ONLINE) falhou") << true << true << false;
    QTest::newRow("marked, none recorded") << QStringLiteral("ORA-20100: CTB_ONLINE") << false << false << false;
    QTest::newRow("lower case is an ordinary error") << QStringLiteral("ORA-20100: ctb_online") << true << false << true;
}

void ErroTest::accountingPath()
{
    QFETCH(QString, error);
    QFETCH(bool, posted);
    QFETCH(bool, reportShown);
    QFETCH(bool, ordinary);
    if (posted)
        failPosting(QStringLiteral("NF 9"));
    QString footer;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
        shownForms << form.objectName();
        if (F_ProcessarContabilizacaoInconsistencia != nullptr)
            footer = F_ProcessarContabilizacaoInconsistencia->cxGrid1DBTableView1Footer->caption();
        form.setModalResult(ui::ModalResult::OK);
    });
    const QString before = F_Erro->mensagemTecnica();
    raise(error);
    QVERIFY(boxes.isEmpty());
    if (ordinary) {
        QCOMPARE(shownForms, QStringList{QStringLiteral("F_Erro")});
        QCOMPARE(link->statements(), QStringList{QString::fromLatin1(lookup)});
        return;
    }
    QCOMPARE(shownForms, reportShown ? QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")} : QStringList());
    if (reportShown)
        QCOMPARE(footer, QStringLiteral("Total:1"));
    QCOMPARE(F_Erro->mensagemTecnica(), before);
    QCOMPARE(link->statements().first(), QString::fromLatin1(recordBlock));
    QCOMPARE(link->statements().last(), QString::fromLatin1(clearBlock));
    QVERIFY(!link->statements().contains(QString::fromLatin1(lookup)));
    QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // The server's record is gone.
    QCOMPARE(norva->scalar(QStringLiteral("select count(*) from norva_fis.inconsistencia_contabilizacao")), db::Variant(0.0));
}

void ErroTest::accountingReportFailing()
{
    failPosting(QStringLiteral("NF 9"));
    link->failWhen(QStringLiteral("from norva_fis.inconsistencia_contabilizacao i"),
                   QStringLiteral("ORA-00942: table or view does not exist"));
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) { shownForms << form.objectName(); });
    raise(QStringLiteral("ORA-20100: CTB_ONLINE"));
    QVERIFY(shownForms.isEmpty());
    QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
    QCOMPARE(link->statements().last(), QString::fromLatin1(clearBlock));
    // The failure left the handler: the application says so in a plain box with both texts.
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.contains(QString::fromUtf8("não foi possível obter do servidor a mensagem")));
    QVERIFY(boxes[0].technicalText.contains(QStringLiteral("ORA-20100: CTB_ONLINE")));
    QVERIFY(boxes[0].technicalText.contains(QStringLiteral("ORA-00942")));
}

void ErroTest::serverUnreachable()
{
    link->failWhen(QString(), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) { shownForms << form.objectName(); });
    raise(QStringLiteral("ORA-01722: invalid number"));
    QVERIFY(shownForms.isEmpty());
    QCOMPARE(F_Erro->mensagemTecnica(), QStringLiteral("ORA-01722: invalid number"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].type, ui::DialogType::Error);
    QVERIFY(boxes[0].text.contains(QString::fromUtf8("não foi possível obter do servidor a mensagem")));
    QCOMPARE(boxes[0].technicalText, QStringLiteral("Erro original: ORA-01722: invalid number\r\n"
                                                    "Falha ao obter a mensagem: ORA-03113: end-of-file on communication channel"));
}

// When the server cannot be reached, it cannot give its message either: the dialog says so in the
// module's own words, without asking the server, and keeps the technical text for support.
void ErroTest::serverFailuresExplainedByTheModule_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("firstLine");
    const QString unreachable = QString::fromUtf8("O servidor de banco de dados (%1) não responde.");
    QTest::newRow("link lost") << "ORA-03113: end-of-file on communication channel" << unreachable;
    QTest::newRow("not connected") << "ORA-03114: not connected to ORACLE" << unreachable;
    QTest::newRow("name not resolved") << "ORA-12154: TNS:could not resolve the connect identifier specified" << unreachable;
    QTest::newRow("nothing listens") << "ORA-12541: TNS:no listener (connection refused)" << unreachable;
    QTest::newRow("timed out") << "ORA-12170: TNS:Connect timeout occurred" << unreachable;
    QTest::newRow("server down") << "ORA-01034: ORACLE not available" << unreachable;
}

void ErroTest::serverFailuresExplainedByTheModule()
{
    QFETCH(QString, error);
    QFETCH(QString, firstLine);
    link->failWhen(QString(), error); // the server answers nothing else either
    QString memo;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
        shownForms << form.objectName();
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->performClick();
    });
    raise(error);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(shownForms, QStringList{QStringLiteral("F_Erro")});
    QCOMPARE(memo.section(u'\n', 0, 0), firstLine.arg(norva->directory()));
    QVERIFY2(memo.contains(QStringLiteral("suporte")), qPrintable(memo));
    QVERIFY(link->statements().isEmpty()); // no lookup was tried
    QCOMPARE(F_Erro->mensagemTecnica(), error);
    QVERIFY(ui::clipboardText().contains(error));
}

// Damaged files are the server's to explain: the dialog asks for its message, as for any error
// but a server that does not answer.
void ErroTest::damagedFilesAreExplainedByTheServer()
{
    norva->run({"insert into norva.mensagem_erro values ('ORA-01578', 'Um bloco de dados do servidor está danificado.')"});
    QString memo;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
        shownForms << form.objectName();
        memo = F_Erro->Memo1->toPlainText();
    });
    raise(QStringLiteral("ORA-01578: ORACLE data block corrupted (database disk image is malformed)"));
    QCOMPARE(shownForms, QStringList{QStringLiteral("F_Erro")});
    QCOMPARE(memo, QString::fromUtf8("Um bloco de dados do servidor está danificado."));
    QCOMPARE(link->statements().size(), 1);
    QCOMPARE(link->statements().first(), QString::fromLatin1(lookup));
}

void ErroTest::serverFailureMessageNamesTheServer_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("folder") << "/srv/norva" << QString::fromUtf8("O servidor de banco de dados (/srv/norva) não responde.");
    QTest::newRow("address") << "postgresql://norva@db1:5432/erp"
                             << QString::fromUtf8("O servidor de banco de dados (postgresql://norva@db1:5432/erp) não responde.");
    // A name that is not a valid address might hold a password: it is never repeated.
    QTest::newRow("address with a password") << "postgresql://norva:Segredo9@db1/erp"
                                             << QString::fromUtf8("O servidor de banco de dados ((endereço inválido)) não responde.");
    QTest::newRow("unknown") << "" << QString::fromUtf8("O servidor de banco de dados não responde.");
}

void ErroTest::serverFailureMessageNamesTheServer()
{
    QFETCH(QString, configured);
    QFETCH(QString, firstLine);
    const QString message = unreachableServerMessage(configured);
    QCOMPARE(message.section(u'\n', 0, 0), firstLine);
    QVERIFY(!message.contains(QStringLiteral("Segredo9")));
    QCOMPARE(serverFailureOf(QStringLiteral("ORA-00942: table or view does not exist")), ServerFailure::Other);
}

// An error raised while the dialog is up (here by its own answerer) shows in a dialog of its own,
// and each closes with its OK.
void ErroTest::nestedErrorsEachClose()
{
    QStringList memos;
    int depth = 0;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
        auto &dialog = static_cast<TF_Erro &>(form);
        memos << dialog.Memo1->toPlainText();
        if (++depth == 1)
            raise(QStringLiteral("ORA-00942: table or view does not exist"));
        dialog.SpeedButton1->performClick();
    });
    raise(QStringLiteral("ORA-00942: segunda"));
    QCOMPARE(memos.size(), 2);
    QCOMPARE(memos[0], QStringLiteral("Tabela inexistente.\nInforme o suporte."));
    QCOMPARE(memos[1], QStringLiteral("Tabela inexistente.\nInforme o suporte."));
    QVERIFY(!F_Erro->isVisible());
    QVERIFY(boxes.isEmpty());
}

// The report failed and then the clean-up failed too: the user's box carries both failures.
void ErroTest::accountingCleanUpFailingKeepsBothFailures()
{
    failPosting(QStringLiteral("NF 9"));
    link->failWhen(QStringLiteral("inconsistencia_contabilizacao"), QStringLiteral("ORA-00942: table or view does not exist"));
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) { shownForms << form.objectName(); });
    raise(QStringLiteral("ORA-20100: CTB_ONLINE"));
    QVERIFY(shownForms.isEmpty());
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].technicalText.contains(QStringLiteral("ORA-20100: CTB_ONLINE")));
    // The report's failure, then the clean-up's.
    QCOMPARE(boxes[0].technicalText.count(QStringLiteral("ORA-00942")), 2);
    QVERIFY(boxes[0].technicalText.contains(QString::fromUtf8("Ao limpar as inconsistências: ORA-00942")));
}

// The server keeps no empty texts: a message stored as '' is NULL, and the dialog shows the
// general message rather than an empty one.
void ErroTest::emptyMessageIsNullAndGivesTheGeneralOne()
{
    norva->run({"insert into norva.mensagem_erro values ('ORA-01400', '')"});
    QString memo = QStringLiteral("não lido");
    ui::DialogSeam::setModalAnswerer([&](ui::Form &) { memo = F_Erro->Memo1->toPlainText(); });
    raise(QStringLiteral("ORA-01400: cannot insert NULL"));
    QCOMPARE(memo, QStringLiteral("Ocorreu um erro inesperado no servidor de banco de dados.\n"
                                  "Verifique as informações técnicas e, se o erro persistir, procure o suporte."));
}

QTEST_MAIN(ErroTest)
#include "tst_U_Erro.moc"
