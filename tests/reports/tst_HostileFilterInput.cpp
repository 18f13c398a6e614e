// Hostile text typed and pasted into every edit of the report's filter form, each edit left with
// Tab so that its exit check runs against the server stand-in: the form answers only with its own
// messages, the server raises nothing, and the tables keep their rows.
#include "framework/forms/U_Preview.h"
#include "library/LibraryShell.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/MessageDialog.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"
#include "tests/framework/search/HostileText.h"
#include "tests/framework/search/SearchFixture.h"
#include "tests/support/FormatScope.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QClipboard>
#include <QSet>
#include <QtTest>

// One data-driven test with a row for each edit. QtTest calls init and cleanup around every row,
// so each edit is tried on a new form and a newly filled server.
class HostileFilterInputTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyEdit_data();
    void everyEdit();

private:
    std::unique_ptr<support::FormatScope> format;
    std::unique_ptr<support::TestServer> norva;
    TF_Rel_GraficoAcompanhamentoEstoque *form = nullptr;
    QStringList messages;
    QStringList errors;
    // Previews that finished during the current row, counted by the modal answerer.
    int previews = 0;
};

void HostileFilterInputTest::init()
{
    previews = 0;
    format = std::make_unique<support::FormatScope>(QChar(','), QChar('.'));
    norva = std::make_unique<support::TestServer>();
    // One warehouse, one family and one material: the counts of 1 at the end of the test rely on
    // this.
    norva->run({
        "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa Metais', 'SP')",
        "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
        "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
        "insert into norva_mat.familia values (1, 'Parafusos')",
        "insert into norva_mat.material values (10, 'Parafuso M6', 1, 'M', 30, 1)",
        "insert into norva_mat.estoque values (10, 1)",
        "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;",
    });
    library::startUp();
    library::dbSync(&norva->session());
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request.text;
        return ui::ModalResult::OK;
    });
    // Closes every modal window the form opens, which would otherwise wait for a user. A preview
    // is counted once it has executed; other windows are just cancelled.
    ui::DialogSeam::setModalAnswerer([this](ui::Form &window) {
        if (auto *preview = dynamic_cast<TF_Preview *>(&window)) {
            QTRY_VERIFY(preview->executed());
            ++previews;
        }
        window.setModalResult(ui::ModalResult::Cancel);
    });
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) {
        errors << ui::Application::exceptionText(error);
    });
    form = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    form->show();
    form->activateWindow();
    // The test works through keyboard focus, and a window that is not active does not get the
    // focus events that the exit checks need.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void HostileFilterInputTest::cleanup()
{
    if (form != nullptr)
        form->free();
    // If the next init stopped before creating its form, cleanup would otherwise free this one
    // twice.
    form = nullptr;
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    ui::Application::instance().setExceptionHandler({});
    library::libExit();
    library::unload(); // as the host unloads the module: F_PesquisaGlobal5Report goes too
    // The library was given a pointer to this server's session, so the server may go only after
    // the library has been shut down.
    norva.reset();
    format.reset();
}

void HostileFilterInputTest::everyEdit_data()
{
    // The column name must match the name in QFETCH, and the values are the object names by which
    // findChild looks up the edits.
    QTest::addColumn<QString>("edit");
    QTest::newRow("warehouse") << "EdtAlmoxarifado";
    QTest::newRow("family") << "edt_Familia";
    QTest::newRow("material") << "Edt_Material";
    QTest::newRow("start date") << "Edit_Data_Inicial";
    QTest::newRow("end date") << "Edit_Data_Final";
}

void HostileFilterInputTest::everyEdit()
{
    QFETCH(QString, edit);
    auto *box = form->findChild<QLineEdit *>(edit);
    QVERIFY(box);
    // The form's own answers to a wrong code or date; anything else is a fault.
    const QSet<QString> ownMessages = {QString::fromUtf8("Material não localizado nesta empresa/almoxarifado/familia"),
                                       QString::fromUtf8("Familia inexistente !"),
                                       QString::fromUtf8("Período inicial e/ou final inválido !"),
                                       QString::fromUtf8("Período inicial não pode ser maior que o final !"),
                                       QString::fromUtf8("Nenhum material atende aos filtros escolhidos.")};
    const QStringList texts = hostileTexts();
    for (int index = 0; index < texts.size(); ++index) {
        const QString &text = texts[index];
        box->setFocus();
        // Selecting everything makes the new text replace the previous one instead of being added
        // to it.
        box->selectAll();
        if (index % 2 == 0) {
            // Even entries are pasted, so the text arrives in one piece, and odd ones are typed
            // key by key.
            QApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(text.left(200)); // as typed: through the key filter
        }
        QTest::keyClick(box, Qt::Key_Tab);
        // Now and then the report itself runs with what the edit holds.
        if (index % 40 == 0) {
            // The other edits need a valid period, or the report would be refused for its dates
            // before their own text was used. The report runs at index 0, 40, 80 and so on, all
            // even, so it always meets a pasted text.
            if (box != form->Edit_Data_Inicial && box != form->Edit_Data_Final) {
                form->Edit_Data_Inicial->setText(QStringLiteral("01/01/2024"));
                form->Edit_Data_Final->setText(QStringLiteral("31/03/2024"));
            }
            QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
            // A modal window may have taken the activation, and the next setFocus and Tab need it
            // back on the form.
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
        }
        // The whole message has to match, so one of the form's own texts with a server error added
        // would fail. Both values go into a single arg call, which keeps a "%1" inside the hostile
        // text from being taken for a placeholder.
        for (const QString &message : std::as_const(messages))
            QVERIFY2(ownMessages.contains(message), qPrintable(QStringLiteral("%1 after %2").arg(message, text.left(60))));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n') + QStringLiteral(" after ") + text.left(60)));
        // Cleared after each text, so a failure names the text that caused it.
        messages.clear();
    }
    const bool dateEdit = box == form->Edit_Data_Inicial || box == form->Edit_Data_Final;
    QVERIFY(dateEdit || previews > 0); // a hostile date is refused before any preview
    // Read straight from the server: a dropped table would make the query fail, and a row added or
    // deleted would change the count.
    QCOMPARE(norva->scalar(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.MATERIAL")).toNumber(), 1.0);
    QCOMPARE(norva->scalar(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.FAMILIA")).toNumber(), 1.0);
    QCOMPARE(norva->scalar(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.ALMOXARIFADO")).toNumber(), 1.0);
}

QTEST_MAIN(HostileFilterInputTest)
#include "tst_HostileFilterInput.moc"
