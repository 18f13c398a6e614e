/*
 * Drives the print form's base through a small descendant that records which button started its
 * handler. A click first makes the focused field run its exit check, then passes a guard that
 * turns away further clicks while a handler runs, and only then reaches the handler. Exceptions
 * from either stage arrive as text in a list that the tests compare. The remaining tests cover
 * Enter in fields, memos and grids, the change of language, and a preview window that outlives the
 * call showing it until the event loop runs.
 */
#include "framework/forms/C_Print_Form5.h"
#include "framework/forms/U_Preview.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/Edit.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/Memo.h"
#include "platform/ui/SilentAbort.h"
#include "server/sqlite/SqliteConnection.h"
#include "tests/platform/report/ReportFixture.h"

#include <QListWidget>
#include <QtTest>

namespace {

// A report form as descendants write them: one handler bound to both buttons in the layout, and
// filter fields whose exit checks may refuse.
class ReportForm : public TF_Print_Form5 {
public:
    ReportForm()
    {
        first = new ui::Edit(QStringLiteral("first"), this);
        first->setGeometry(10, 60, 80, 21);
        second = new ui::Edit(QStringLiteral("second"), this);
        second->setGeometry(10, 90, 80, 21);
        memo = new ui::Memo(QStringLiteral("memo"), this);
        memo->setGeometry(10, 120, 200, 40);
        // Both buttons end in the same method, and only the argument tells them apart. Passing
        // B_Imprime here is what later gives "imprime" in senders.
        B_Imprime->onClick = [this] { B_VisualizaClick(B_Imprime); };
    }
    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        // The sender is recorded before during runs, so a click whose hook throws still leaves its
        // entry in the list.
        senders << (Sender == B_Visualiza ? QStringLiteral("visualiza") : QStringLiteral("imprime"));
        if (during)
            during();
    }
    ui::Edit *first;
    ui::Edit *second;
    ui::Memo *memo;
    QStringList senders;
    // Optional hook run inside the handler; the tests use it to look at the guard, or to throw,
    // while a click is still being handled.
    std::function<void()> during;
};

} // namespace

// The print-form base: the guard around preview and print, Enter moving between fields, the
// translated captions, and the preview window's life.
class PrintFormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void guardRunsTheCapturedHandlerWithItsSender();
    void guardRefusesAClickWhileAHandlerRuns();
    void guardReleasesAfterAnException();
    void failingExitCheckStopsTheClick();
    void baseFormAloneDoesNothing();
    void enterMovesToTheNextField();
    void enterInGridsAndMemos();
    void captionsFollowTheLanguage_data();
    void captionsFollowTheLanguage();
    void previewReleasesItsWindow();

private:
    ReportForm *form = nullptr;
    // Texts of the exceptions that reached the application's handler. An empty list also matters:
    // refused clicks and silent aborts must leave nothing here.
    QStringList reported;
    int beeps = 0;
};

void PrintFormTest::init()
{
    reported.clear();
    beeps = 0;
    ui::setBeepHandler([this] { ++beeps; });
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) {
        reported << ui::Application::exceptionText(error);
    });
    form = ui::Application::instance().createForm<ReportForm>();
    form->show();
    // Waits until the window is on screen before the tests send it mouse and key events.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
}

void PrintFormTest::cleanup()
{
    form->free();
    ui::Application::instance().setExceptionHandler({});
    ui::setBeepHandler({});
    ui::DialogSeam::setModalAnswerer({});
    // The dispatcher is shared by the whole process, so a test that switched languages would
    // otherwise hand its captions to the next form. 1 is the Portuguese the forms start in.
    ui::LanguageDispatcher::main().setActiveLanguage(1);
}

void PrintFormTest::guardRunsTheCapturedHandlerWithItsSender()
{
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QCOMPARE(form->senders, QStringList({"visualiza", "imprime"}));
    // The guard must be free again after a normal return; if it stayed set, every later click
    // would be ignored.
    QVERIFY(!form->running());
}

void PrintFormTest::guardRefusesAClickWhileAHandlerRuns()
{
    bool runningInside = false;
    form->during = [&] {
        // Read while the handler is on the stack, because afterwards the guard is released and the
        // value would say nothing.
        runningInside = form->running();
        form->during = nullptr;
        QTest::mouseClick(form->B_Imprime, Qt::LeftButton); // delivered while the handler runs
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QVERIFY(runningInside);
    // One entry although three clicks were delivered: the two nested ones were dropped and not
    // queued for later.
    QCOMPARE(form->senders, QStringList({"visualiza"}));
    QVERIFY(reported.isEmpty()); // refused silently
    // The same button that was refused a moment ago works once the first handler has returned.
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QCOMPARE(form->senders, QStringList({"visualiza", "imprime"}));
}

void PrintFormTest::guardReleasesAfterAnException()
{
    // The throw leaves through the guard, which has to release on this path too. The check on
    // running and the second click below both depend on it.
    form->during = [&] { throw db::Error(QStringLiteral("ORA-00942: table or view does not exist")); };
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QCOMPARE(reported, QStringList({"ORA-00942: table or view does not exist"}));
    QVERIFY(!form->running());
    form->during = nullptr;
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(form->senders, QStringList({"imprime", "visualiza"}));
}

void PrintFormTest::failingExitCheckStopsTheClick()
{
    form->first->onExit = [] { throw ui::SilentAbort(); }; // its message was shown by the check
    form->first->setFocus();
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The exit check runs before the handler, so a refusal means the handler isn't entered at all.
    QVERIFY(form->senders.isEmpty());
    QVERIFY(reported.isEmpty());
    form->first->onExit = [] { throw db::Error(QStringLiteral("Código inválido")); };
    // Focus is given again so that the next click has a field to leave, this time with a check
    // whose error does carry a message.
    form->first->setFocus();
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY(form->senders.isEmpty());
    QCOMPARE(reported, QStringList({"Código inválido"}));
    // With the check gone the same click goes through, which shows that the two refusals didn't
    // leave the guard set.
    form->first->onExit = nullptr;
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QCOMPARE(form->senders, QStringList({"imprime"}));
}

void PrintFormTest::baseFormAloneDoesNothing()
{
    // A second form beside the descendant, so the buttons are tried with no overriding handler. It
    // isn't the one cleanup frees, hence its own free below.
    auto *base = ui::Application::instance().createForm<TF_Print_Form5>();
    base->show();
    QTest::mouseClick(base->B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(base->B_Imprime, Qt::LeftButton);
    QVERIFY(reported.isEmpty());
    QVERIFY(base->isVisible());
    QCOMPARE(base->caption(), QStringLiteral("Relatorio"));
    QVERIFY(!base->B_Exportar->isVisible() && !base->B_Envia->isVisible());
    QTest::mouseClick(base->B_Sair, Qt::LeftButton);
    // B_Sair only hides the window as far as this test sees; the object is still there to be asked
    // and then freed.
    QVERIFY(!base->isVisible());
    base->free();
}

void PrintFormTest::enterMovesToTheNextField()
{
    form->first->setFocus();
    QTest::keyClicks(form->first, QStringLiteral("12"));
    QTest::keyClick(form->first, Qt::Key_Return);
    QVERIFY(form->second->hasFocus());
    QCOMPARE(form->first->text(), QStringLiteral("12"));
    // The line edit would react to Enter itself, so no beep and an unchanged "12" show that the
    // form took the key.
    QCOMPARE(beeps, 0);
}

void PrintFormTest::enterInGridsAndMemos()
{
    form->memo->setFocus();
    QTest::keyClicks(form->memo, QStringLiteral("um"));
    QTest::keyClick(form->memo, Qt::Key_Return);
    QTest::keyClicks(form->memo, QStringLiteral("dois"));
    QVERIFY(form->memo->hasFocus());
    QCOMPARE(form->memo->lines(), QStringList({"um", "dois"}));

    // These locals are destroyed in reverse order: query, database, connection. Each one refers to
    // the one declared before it.
    server::SqliteConnection connection(QStringLiteral(":memory:"));
    connection.execute(QStringLiteral("create table t (a number, b number, c number); insert into t values (1, 2, 3);"));
    db::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.attachHandle(&connection);
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select a, b, c from t"));
    auto *grid = new ui::DataGrid(QStringLiteral("DBGrid1"), form);
    grid->setGeometry(220, 60, 200, 100);
    grid->setQuery(&query);
    query.open();
    grid->show();
    grid->setFocus();
    // Starting at column 1 of three, the first Enter reaches 2 and the second wraps to 0, so both
    // the step and the wrap are covered.
    grid->setSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->selectedIndex(), 2);
    QTest::keyClick(grid, Qt::Key_Return); // the last column wraps to the first
    QCOMPARE(grid->selectedIndex(), 0);
    QVERIFY(grid->hasFocus());

    // The component pack's grid site is an ordinary field here: Enter moves on.
    auto *site = new QListWidget(form);
    site->setObjectName(QStringLiteral("cxGridSite"));
    site->setGeometry(220, 170, 100, 20);
    site->show();
    site->setFocus();
    QTest::keyClick(site, Qt::Key_Return);
    QVERIFY(!site->hasFocus());
    // The grid holds a pointer to the local query and would otherwise live on in the form until
    // cleanup, so it is deleted before the query is closed and goes out of scope.
    delete grid;
    query.close();
}

void PrintFormTest::captionsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("hint");
    // The captions are listed as B_Visualiza, B_Imprime, B_Sair and the form's title, the order in
    // which the test collects them.
    QTest::newRow("Spanish") << 2 << QStringList{"&Ver", "&Imprime", "&Salir", "Reporte"} << "Vea el informe en video";
    QTest::newRow("English") << 3 << QStringList{"&View", "&Print", "E&xit", "Report"} << "View the report on video";
    QTest::newRow("Portuguese") << 1 << QStringList{"&Visualiza", "&Imprime", "&Sair", "Relatorio"} << "Exibir o relatório em vídeo";
}

void PrintFormTest::captionsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    // Every row switches away from another language first, so that each one (Portuguese too,
    // which the form starts in) shows that switching to it re-applies its captions.
    const int other = language == 2 ? 3 : 2;
    // For rows 2, 3 and 1 the other language is 3, 2 and 2. The check below uses captions[2], the
    // exit button, because it differs in all three languages, while "&Imprime" is the same in
    // Spanish and Portuguese.
    ui::LanguageDispatcher::main().setActiveLanguage(other);
    QVERIFY(form->B_Sair->caption() != captions[2]);
    ui::LanguageDispatcher::main().setActiveLanguage(language);
    QCOMPARE(QStringList({form->B_Visualiza->caption(), form->B_Imprime->caption(), form->B_Sair->caption(), form->caption()}),
             captions);
    QTEST(form->B_Visualiza->hint(), "hint");
    QCOMPARE(form->B_Exportar->caption(), QStringLiteral("E&xportar")); // no entry: keeps its design text
}

void PrintFormTest::previewReleasesItsWindow()
{
    ReportFixture fixture;
    fixture.build(QStringLiteral("select material, almox from estoque order by material"));
    // A QPointer turns null when its object is destroyed, so the test can watch the window's end
    // without touching freed memory.
    QPointer<TF_Preview> shown;
    // Called in place of a modal wait while the preview window exists. A failing check in here
    // returns from the lambda only, and the rest of the test still runs.
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        shown = static_cast<TF_Preview *>(&window);
        QVERIFY(F_Preview == shown);
        QTRY_VERIFY(shown->executed());
        QCOMPARE(shown->ppViewer1->pageCount(), 3);
    });
    form->Preview(form->B_Visualiza, fixture.main.get());
    // The global is cleared as soon as Preview returns, while the window itself goes a little
    // later. Code that runs after a preview must not count on F_Preview.
    QVERIFY(F_Preview == nullptr);
    QTRY_VERIFY(shown.isNull()); // released: destroyed once the event loop runs
}

QTEST_MAIN(PrintFormTest)
#include "tst_C_Print_Form5.moc"
