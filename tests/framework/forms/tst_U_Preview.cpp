/*
 * Drives a TF_Preview window inside its own modal loop with clicks, keys and wheel events, then
 * checks pages, zoom, focus, status text and printing. All but the picture test hand a lambda to
 * showPreview(), which waits for the window to report executed() before running it and closes the
 * window afterwards. init() builds a new report fixture, whose event list tells how often the
 * report ran. The answerers and handlers are set through process-wide calls, so cleanup() takes
 * them away before the next test. A failed check inside a lambda leaves only that lambda, which is
 * why some results are carried out in locals and checked again outside.
 */
#include "framework/forms/U_Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/PrintDialog.h"
#include "tests/platform/report/PdfPages.h"
#include "tests/platform/report/ReportFixture.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QTabWidget>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// The preview window driven as a user would: generation at the first focus of the page box,
// paging by buttons, typing and keys, zoom choices and the context menu's shortcuts.
class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void generatesOncePerShowing();
    void pageButtonsUpdateThePageBox();
    void typedPageAndEnter();
    void pagingKeys();
    void zoomChoices_data();
    void zoomChoices();
    void shortcutsWorkAnywhere();
    void buttonsShowTheirPictures();
    void statusLineShowsProgressWhileGenerating();
    void printDuringGenerationWaitsForTheRun_data();
    void printDuringGenerationWaitsForTheRun();
    void escapeClosesTheWindowDuringASearch();
    void contextMenuShowsLinesForSeparators();
    void printingWithoutAPrinterSaysSo();
    void controlFReachesTheSearch();
    void controlWheelZooms_data();
    void controlWheelZooms();
    void maximisedWindowFitsTheScreen();

private:
    // Shows the preview modally; act runs inside the modal loop.
    void showPreview(const std::function<void(TF_Preview &)> &act);
    // Counts the "report before" entries in the fixture's event list. The fixture is new for each
    // test, so the number covers that test alone.
    int generations() const { return int(fixture->events.count(QStringLiteral("report before"))); }
    std::unique_ptr<ReportFixture> fixture;
    // Raised by the handler that init() installs and set back to 0 there, so a test can compare it
    // with an exact number.
    int beeps = 0;
};

// QtTest calls this before each test function, and again for each row of a data-driven one.
void PreviewTest::init()
{
    fixture = std::make_unique<ReportFixture>();
    // The tests below rely on this data giving three pages and three group headers; another query
    // or order can change both numbers.
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    beeps = 0;
    ui::setBeepHandler([this] { ++beeps; });
}

// Runs also after a failed check. The handlers may hold references to locals of the finished test,
// so they are emptied here, and the fixture, with its onGroupHeader callback, goes last.
void PreviewTest::cleanup()
{
    ui::DialogSeam::setModalAnswerer({});
    ui::DialogSeam::setSystemDialogAnswerer({});
    ui::setBeepHandler({});
    fixture.reset();
}

// The answerer must be in place before Execute(), because the modal loop runs inside that call.
// The form is created and freed here, so act must not keep the reference it receives.
void PreviewTest::showPreview(const std::function<void(TF_Preview &)> &act)
{
    auto *preview = ui::Application::instance().createForm<TF_Preview>();
    ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
        auto &window = static_cast<TF_Preview &>(form);
        // Keeps the event loop turning until the window reports executed(), so act does not start
        // in the middle of a run. On a timeout the macro returns from the lambda and act is not
        // called.
        QTRY_VERIFY(window.executed());
        act(window);
        // act may have closed the window itself, as the Esc tests do; the exit button is pressed
        // only while the modal loop still goes on.
        if (window.isModalShowing())
            window.B_Sair->performClick();
    });
    preview->Execute(fixture->main.get());
    preview->free();
}

// The count is taken three times: at the first look, after the focus has left the page box and
// returned, and once the window is closed. It stays at 1 throughout.
void PreviewTest::generatesOncePerShowing()
{
    showPreview([&](TF_Preview &window) {
        QCOMPARE(generations(), 1);
        QVERIFY(window.NumEdit1->hasFocus());
        QCOMPARE(window.ppViewer1->pageCount(), 3);
        QCOMPARE(window.NumEdit1->Value(), 1.0);
        QCOMPARE(window.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        // The focus has to leave the box for real before it can come back; setting it on a box
        // that already holds it would raise no focus event.
        window.AdrockComboBox1->setFocus(Qt::TabFocusReason);
        window.NumEdit1->setFocus(Qt::TabFocusReason);
        QVERIFY(window.NumEdit1->hasFocus());
        QCOMPARE(generations(), 1); // coming back to the box does not generate again
    });
    QCOMPARE(generations(), 1);
}

// Walks the three pages as 1, 2, 3, 2, 1 and checks after each click that the page box follows the
// viewer.
void PreviewTest::pageButtonsUpdateThePageBox()
{
    showPreview([&](TF_Preview &window) {
        window.SpeedButton5->click();
        QCOMPARE(window.ppViewer1->absolutePageNo(), 2);
        QCOMPARE(window.NumEdit1->Value(), 2.0);
        window.SpeedButton6->click();
        QCOMPARE(window.NumEdit1->Value(), 3.0);
        QCOMPARE(window.L_Status->caption(), QStringLiteral("Página 3 de 3"));
        window.SpeedButton4->click();
        QCOMPARE(window.NumEdit1->Value(), 2.0);
        window.SpeedButton3->click();
        QCOMPARE(window.NumEdit1->Value(), 1.0);
    });
}

void PreviewTest::typedPageAndEnter()
{
    showPreview([&](TF_Preview &window) {
        // With the text selected the typed digit replaces the old number; otherwise "3" would be
        // added to the "1" already there.
        window.NumEdit1->selectAll();
        QTest::keyClicks(window.NumEdit1, QStringLiteral("3"));
        QTest::keyClick(window.NumEdit1, Qt::Key_Return);
        QCOMPARE(window.ppViewer1->absolutePageNo(), 3);
        QCOMPARE(beeps, 1); // the Enter character itself is refused by the box
        window.NumEdit1->selectAll();
        QTest::keyClicks(window.NumEdit1, QStringLiteral("2"));
        // Leaving the box by Tab takes the typed page just as Enter does: the viewer goes from
        // page 3 to page 2.
        QTest::keyClick(window.NumEdit1, Qt::Key_Tab);
        QCOMPARE(window.ppViewer1->absolutePageNo(), 2);
    });
}

// Each key starts from the page and scroll position the one before it left, so the steps cannot be
// reordered or taken out singly.
void PreviewTest::pagingKeys()
{
    showPreview([&](TF_Preview &window) {
        // Enlarges the page until it is taller than the view, which the maximum() check below
        // confirms; without room to scroll, top and bottom would be the same position. The choice
        // also returns the focus to the page box, where the keys are sent.
        window.AdrockComboBox1->setCurrentText(QStringLiteral("150%"));
        QVERIFY(window.NumEdit1->hasFocus());
        QScrollBar *vertical = window.ppViewer1->scrollBox()->verticalScrollBar();
        QVERIFY(vertical->maximum() > 0);
        QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(window.ppViewer1->absolutePageNo(), 3);
        QTest::keyClick(window.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(window.ppViewer1->absolutePageNo(), 1);
        // Shift makes the difference: Ctrl+End went to page 3 above, while Ctrl+Shift+End stays on
        // page 1 and moves to its bottom. The Page Down that follows needs that position.
        QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window.ppViewer1->absolutePageNo(), 1); // only scrolls
        QCOMPARE(vertical->value(), vertical->maximum());
        QTest::keyClick(window.NumEdit1, Qt::Key_PageDown); // at the bottom: next page, top
        QCOMPARE(window.ppViewer1->absolutePageNo(), 2);
        QCOMPARE(vertical->value(), 0);
        QTest::keyClick(window.NumEdit1, Qt::Key_PageUp); // at the top: previous page, bottom
        QCOMPARE(window.ppViewer1->absolutePageNo(), 1);
        QCOMPARE(vertical->value(), vertical->maximum());
        // The bar stands at its maximum after the page change. With a maximum of 600 and a single
        // step of 20, for example, the expected value is 600 - 10 * 20 = 400. The range must hold
        // at least ten steps, as a scroll bar stops at its minimum.
        QTest::keyClick(window.NumEdit1, Qt::Key_PageUp); // not at the top: scrolls ten lines up
        QCOMPARE(vertical->value(), vertical->maximum() - 10 * vertical->singleStep());
        // Home without Ctrl goes to the top of the current page, which sets up the next case: Page
        // Up at the top with no earlier page to turn to.
        QTest::keyClick(window.NumEdit1, Qt::Key_Home);
        QCOMPARE(vertical->value(), 0);
        QTest::keyClick(window.NumEdit1, Qt::Key_PageUp); // on the first page: still to the bottom
        QCOMPARE(window.ppViewer1->absolutePageNo(), 1);
        QCOMPARE(vertical->value(), vertical->maximum());
        // Back to the top first, so that one Down key gives exactly one single step.
        QTest::keyClick(window.NumEdit1, Qt::Key_Home);
        QTest::keyClick(window.NumEdit1, Qt::Key_Down);
        QCOMPARE(vertical->value(), vertical->singleStep());
    });
}

// The scale is screen pixels per millimetre at 96 pixels per inch, and an inch is 25.4 mm. So 100%
// is 96 / 25.4, about 3.78, 50% is about 1.89 and 10% about 0.378.
void PreviewTest::zoomChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("pixelsPerMm");
    QTest::newRow("normal size") << "Tamanho Normal" << 96.0 / 25.4;
    QTest::newRow("100%") << "100%" << 96.0 / 25.4;
    QTest::newRow("50%") << "50%" << 48.0 / 25.4;
    QTest::newRow("10%") << "10%" << 9.6 / 25.4;
}

void PreviewTest::zoomChoices()
{
    QFETCH(QString, choice);
    QFETCH(double, pixelsPerMm);
    showPreview([&](TF_Preview &window) {
        // The combo box takes the focus first, so the later check on the page box proves that the
        // choice moved it back.
        window.AdrockComboBox1->setFocus();
        window.AdrockComboBox1->setCurrentText(choice);
        QCOMPARE(window.ppViewer1->pixelsPerMm(), pixelsPerMm);
        QVERIFY(window.NumEdit1->hasFocus());
        // Fitting the whole page depends on the room in the window, so the zoom setting is
        // compared here and not a fixed scale.
        window.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
        QCOMPARE(window.ppViewer1->zoomSetting(), report::ReportViewer::Zoom::WholePage);
    });
}

void PreviewTest::shortcutsWorkAnywhere()
{
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("impresso.pdf"));
    // Stands in for the user at the print dialog: it names an output file and accepts by returning
    // true. QPrinter writes PDF when the file name ends in .pdf. The cast holds because printing
    // is what opens a system dialog in this test.
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &dialog) {
        static_cast<ui::PrintDialog &>(dialog).printer().setOutputFileName(printed);
        return true;
    });
    bool closedByEscape = false;
    showPreview([&](TF_Preview &window) {
        QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(window.AdrockComboBox1->hasFocus());
        QTest::keyClick(window.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(window.NumEdit1->hasFocus());
        QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        // Looked at straight after the key press, so the printing must be finished by the time
        // keyClick() returns.
        QVERIFY(QFileInfo(printed).size() > 0);
        QTest::keyClick(window.NumEdit1, Qt::Key_Escape);
        // The modal result is read here because showPreview() frees the window before it returns.
        closedByEscape = window.modalResult() == ui::ModalResult::Cancel;
    });
    QVERIFY(closedByEscape);
}


void PreviewTest::buttonsShowTheirPictures()
{
    // The form is created but not executed: captions and icons are there without a showing or a
    // report run.
    auto *preview = ui::Application::instance().createForm<TF_Preview>();
    // The exit door and the printer above their captions.
    for (ui::SpeedButton *button : {preview->B_Sair, preview->B_Imprime}) {
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    QCOMPARE(preview->B_Sair->caption(), QStringLiteral("&Sair"));
    QCOMPARE(preview->B_Imprime->caption(), QStringLiteral("&Imprime"));
    // Six different pictures, none of them empty; the page buttons show no text.
    QList<QImage> pictures;
    for (ui::SpeedButton *button : {preview->B_Sair, preview->B_Imprime, preview->SpeedButton3, preview->SpeedButton4,
                                    preview->SpeedButton5, preview->SpeedButton6}) {
        // One common pixel format gives every picture an alpha channel and lets QImage compare
        // them pixel by pixel.
        const QImage picture = button->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        int painted = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                painted += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        // A picture of 24 by 24 has 576 pixels, and a single full line of 24 would not pass. The
        // object name in the message tells which button failed.
        QVERIFY2(painted > 24, qPrintable(button->objectName()));
        // The list holds the pictures already seen, so each new one is compared with all before it
        // and every pair is covered once.
        QVERIFY2(!pictures.contains(picture), qPrintable(button->objectName()));
        pictures << picture;
    }
    for (ui::SpeedButton *button : {preview->SpeedButton3, preview->SpeedButton4, preview->SpeedButton5, preview->SpeedButton6})
        QVERIFY(button->caption().isEmpty());
    preview->free();
}

void PreviewTest::statusLineShowsProgressWhileGenerating()
{
    QStringList shownWhileGenerating;
    // The callback is given no window, so it looks for the preview among the top-level widgets. It
    // runs in the middle of generation and notes the status caption at each group header.
    fixture->onGroupHeader = [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TF_Preview *>(window))
                shownWhileGenerating << preview->L_Status->caption();
    };
    QString shownAfter;
    showPreview([&](TF_Preview &window) { shownAfter = window.L_Status->caption(); });
    // Three groups: the first starts before any page exists.
    QCOMPARE(shownWhileGenerating.size(), 3);
    // By the second group header one page is counted. The size check above comes first, so that
    // this index exists.
    QCOMPARE(shownWhileGenerating[1], QStringLiteral("Gerando… página 1"));
    QCOMPARE(shownAfter, QStringLiteral("Página 1 de 3"));
}

// The rows name the way in; the test body compares the first two names and treats whatever else
// comes as Ctrl+P.
void PreviewTest::printDuringGenerationWaitsForTheRun_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("button") << "button";
    QTest::newRow("menu item") << "menu item";
    QTest::newRow("Ctrl+P") << "Ctrl+P";
}

// Imprime asked for while the pages are still laid out, by any way in: the report is generated
// once, and its pages go to the printer once the run ends.
void PreviewTest::printDuringGenerationWaitsForTheRun()
{
    QFETCH(QString, entry);
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("impresso.pdf"));
    int dialogs = 0;
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &dialog) {
        ++dialogs;
        static_cast<ui::PrintDialog &>(dialog).printer().setOutputFileName(printed);
        return true;
    });
    // -1 means that printing has not been asked for yet. It also keeps the callback from asking
    // twice, as later group headers find a value of 0 or more.
    int dialogsDuringRun = -1;
    fixture->onGroupHeader = [&] {
        TF_Preview *window = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TF_Preview *>(widget))
                window = preview;
        // Waits for the moment when exactly one page exists: the run has begun but, with three
        // pages to come, is not over.
        if (window == nullptr || dialogsDuringRun >= 0 || window->ppViewer1->pageCount() != 1)
            return;
        if (entry == QStringLiteral("button"))
            window->B_Imprime->click();
        else if (entry == QStringLiteral("menu item"))
            window->Imprime1->performClick();
        else
            QTest::keyClick(window->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        // Taken right after the request returns, while the run is still inside this callback; a
        // dialog opened at once would already be counted.
        dialogsDuringRun = dialogs;
    };
    showPreview([&](TF_Preview &window) { QCOMPARE(window.ppViewer1->pageCount(), 3); });
    // 0 proves two things: the request was made, or the value would still be -1, and no dialog
    // came up during the run.
    QCOMPARE(dialogsDuringRun, 0);
    QCOMPARE(generations(), 1);
    QCOMPARE(dialogs, 1);
    QCOMPARE(pdfPageCount(printed), 3);
}

// Esc closes the window wherever the focus is, also in the search box while a search runs; the
// closing ends the search.
void PreviewTest::escapeClosesTheWindowDuringASearch()
{
    bool closedByEscape = false;
    bool searchEnded = false;
    showPreview([&](TF_Preview &window) {
        auto *box = window.ppViewer1->findChild<QLineEdit *>(QStringLiteral("FindText"));
        box->setFocus();
        box->setText(QStringLiteral("estoque"));
        QTest::keyClick(box, Qt::Key_Return);
        // The search has to be still running when the Return key has been handled, otherwise the
        // Esc below would not meet a search in progress.
        QVERIFY(window.ppViewer1->searching());
        QTest::keyClick(box, Qt::Key_Escape);
        closedByEscape = window.modalResult() == ui::ModalResult::Cancel;
        // Read before showPreview() frees the window and the viewer with it.
        searchEnded = !window.ppViewer1->searching();
    });
    QVERIFY(closedByEscape);
    QVERIFY(searchEnded);
}

// The menu's separators are plain lines: no caption "-" of their own. Without a workbook offered,
// "Exportar planilha…" stays out of the menu.
void PreviewTest::contextMenuShowsLinesForSeparators()
{
    QStringList captions;
    QStringList separators;
    showPreview([&](TF_Preview &window) {
        // Hidden actions are passed over, so the lists hold what a user would see, in menu order.
        // A separator adds an empty caption and, in the second list, its object name.
        for (QAction *item : window.actions()) {
            if (!item->isVisible())
                continue;
            captions << item->text();
            if (item->isSeparator())
                separators << item->objectName();
        }
    });
    QCOMPARE(captions, QStringList({"Imprime", QString::fromUtf8("Salvar como PDF…"), "", QString::fromUtf8("Ir para página ..."), "Zoom",
                                    QString::fromUtf8("Localizar…"), "", "Sair"}));
    QCOMPARE(separators, QStringList({"N1", "N3"}));
}

// Ctrl+P with no printer on the system and no file chosen in the print dialog: the printer's own
// words reach the error handler, not a failure to begin printing.
void PreviewTest::printingWithoutAPrinterSaysSo()
{
    // The message under test depends on the system having no printer, so on other machines the
    // test is skipped and not failed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has a printer");
    QStringList errors;
    ui::Application::instance().setExceptionHandler([&](std::exception_ptr error) { errors << ui::Application::exceptionText(error); });
    // Accepts the print dialog without naming an output file, which leaves the printer with
    // nowhere to print.
    ui::DialogSeam::setSystemDialogAnswerer([](QObject &) { return true; });
    showPreview([&](TF_Preview &window) { QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier); });
    // The handler writes to the local list, and cleanup() does not remove this one. It is cleared
    // before the comparison because a failing QCOMPARE returns at once.
    ui::Application::instance().setExceptionHandler({});
    QCOMPARE(errors, QStringList{QString::fromUtf8("Nenhuma impressora disponível: instale uma impressora ou use Salvar como PDF…")});
}

void PreviewTest::controlFReachesTheSearch()
{
    showPreview([&](TF_Preview &window) {
        auto *box = window.ppViewer1->findChild<QLineEdit *>(QStringLiteral("FindText"));
        auto *side = window.ppViewer1->findChild<QTabWidget *>(QStringLiteral("SidePanel"));
        // Makes sure another tab is in front at the start, so that it is Ctrl+F which brings the
        // search tab forward.
        QVERIFY(side->currentIndex() != 2);
        QTest::keyClick(window.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(side->tabText(side->currentIndex()), QStringLiteral("Localizar"));
        QVERIFY(box->hasFocus());
    });
}

// Each notch with Ctrl changes the zoom by ten points from 100: one up gives 100 + 10 = 110, two
// down give 100 - 20 = 80. Without Ctrl it stays at 100.
void PreviewTest::controlWheelZooms_data()
{
    QTest::addColumn<int>("notches"); // up is positive
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("percent");
    QTest::newRow("Ctrl, one notch up") << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << 110;
    QTest::newRow("Ctrl, two notches down") << -2 << Qt::KeyboardModifiers(Qt::ControlModifier) << 80;
    QTest::newRow("no Ctrl: scrolls") << -1 << Qt::KeyboardModifiers() << 100;
}

void PreviewTest::controlWheelZooms()
{
    QFETCH(int, notches);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, percent);
    showPreview([&](TF_Preview &window) {
        window.AdrockComboBox1->setCurrentText(QStringLiteral("100%"));
        QWidget *page = window.ppViewer1->scrollBox()->viewport();
        QScrollBar *vertical = window.ppViewer1->scrollBox()->verticalScrollBar();
        // The row without Ctrl expects the bar to move, which needs a page taller than the view.
        QVERIFY(vertical->maximum() > 0);
        const QPointF centre = QRectF(page->rect()).center();
        // Qt gives wheel turns in eighths of a degree, 120 for a usual notch, so -2 notches become
        // -240. The event goes straight to the viewport, where a scroll area receives its wheel
        // events.
        QWheelEvent wheel(centre, page->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &wheel);
        QCOMPARE(window.ppViewer1->zoomPercentage(), percent);
        // With Ctrl the wheel must zoom without scrolling, so the bar stays at 0; without it, one
        // notch down has to move the bar off the top.
        QCOMPARE(vertical->value() > 0, modifiers == Qt::NoModifier);
    });
}

// The window opens maximised within the screen's room, its toolbar in sight, however small the
// screen is beside the window's designed size.
void PreviewTest::maximisedWindowFitsTheScreen()
{
    showPreview([&](TF_Preview &window) {
        const QRect room = window.screen()->availableGeometry();
        // frameGeometry() includes the title bar and borders, and availableGeometry() leaves out
        // room the desktop keeps for itself, such as a task bar. The message gives the numbers on
        // a failure.
        QVERIFY2(room.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                        .arg(window.frameGeometry().x())
                                                                        .arg(window.frameGeometry().y())
                                                                        .arg(window.frameGeometry().width())
                                                                        .arg(window.frameGeometry().height())
                                                                        .arg(room.width())
                                                                        .arg(room.height())));
        QVERIFY(room.contains(window.B_Sair->mapToGlobal(QPoint(0, 0))));
    });
}

// Supplies main() with the application object. The .moc file is included below because a Q_OBJECT
// class declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(PreviewTest)
#include "tst_U_Preview.moc"
