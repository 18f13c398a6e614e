// Form behaviour later forms rely on: key preview, exit handlers and the active control, pop-up
// menu shortcuts, tab order, modal showing and closing.
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMenuShortcuts.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

using ui::Application;

// Sends simulated keys, clicks and focus events to a small form and checks what its handlers, its
// menus and the focus do in return. Qt Test runs init() before each test and each data row, so
// every case starts with a visible, active form and the focus in the first edit. Exceptions that
// the application object catches are collected as text in errors, which lets a test tell a
// reported exception from one thrown to its caller. cleanup() then frees the forms and takes back
// the process-wide exception handler and modal answerer.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyPreviewConsumesEnterBeforeControl();
    void keyPreviewChangesTypedCharacter();
    void keyPreviewOffLeavesKeysToControl();
    void exitHandlerExceptionReachesCallerOfClearActiveControl();
    void exitHandlerExceptionOfUserMoveGoesToHandler();
    void windowActivationEntersOnlyFirstTime();
    void popupShortcutWorksFromAnyControl();
    void disabledPopupItemShortcutDoesNothing();
    void enterShortcutAnswersBothEnterKeys_data();
    void enterShortcutAnswersBothEnterKeys();
    void selectNextControlWrapsAround();
    void showModalAnsweredThroughSeam_data();
    void showModalAnsweredThroughSeam();
    void closeQueryCanRefuse();
    void speedButtonProgramClickRunsWhenDisabled();
    void centredWindowLargerThanTheScreenKeepsItsCornerInSight();

private:
    // init() sets all five pointers again for every test and data row, so nothing may be carried
    // over from one test to the next.
    ui::Form *form = nullptr;
    ui::Panel *panel = nullptr;
    ui::Edit *first = nullptr;
    ui::Edit *second = nullptr;
    ui::Edit *nested = nullptr;
    // Texts of the exceptions that reached the application's handler, oldest first. An exception
    // caught by the test itself leaves no entry here.
    QStringList errors;
};

void FormTest::init()
{
    errors.clear();
    // The handler captures this and is installed process-wide, so cleanup() has to replace it
    // before the test object goes away.
    Application::instance().setExceptionHandler(
        [this](std::exception_ptr error) { errors << Application::exceptionText(error); });
    form = Application::instance().createForm<ui::Form>();
    form->resize(300, 200);
    // The edits are made in the order the focus is expected to walk: first, second, then nested
    // inside the panel. selectNextControlWrapsAround() depends on that order, so a new control
    // added here can change its result.
    first = new ui::Edit(QStringLiteral("First"), form);
    first->setGeometry(10, 10, 100, 22);
    second = new ui::Edit(QStringLiteral("Second"), form);
    second->setGeometry(10, 40, 100, 22);
    panel = new ui::Panel(QStringLiteral("Panel1"), form);
    panel->setGeometry(10, 80, 200, 60);
    nested = new ui::Edit(QStringLiteral("Nested"), panel);
    nested->setGeometry(5, 5, 100, 22);
    form->show();
    form->activateWindow();
    // A widget reports hasFocus() only while its window is active, so the focus checks need this
    // wait. If it fails, Qt Test skips the test function and goes on to the next case.
    QVERIFY(QTest::qWaitForWindowActive(form));
    first->setFocus();
    QVERIFY(first->hasFocus());
}

// Runs after a failed test as well. The modal answerer may hold references to locals of the test
// that has just ended, so it must not outlive that test.
void FormTest::cleanup()
{
    Application::instance().freeForms();
    Application::instance().setExceptionHandler({});
    ui::DialogSeam::setModalAnswerer({});
}

void FormTest::keyPreviewConsumesEnterBeforeControl()
{
    int returnPressed = 0;
    connect(first, &QLineEdit::returnPressed, this, [&] { ++returnPressed; });
    QList<int> seen;
    form->setKeyPreview(true);
    // The character comes by reference, so the handler can read it, replace it or clear it before
    // the focused edit sees it.
    form->onKeyPress = [&](QChar &key) {
        seen << key.unicode();
        if (key == QChar(13)) {
            // A null character means the key is used up, which is why returnPressed stays at 0
            // below.
            key = QChar();
            // The focus moves while the key is still being handled. Enter must not follow it into
            // second either.
            form->selectNextControl();
        }
    };
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(seen, QList<int>{13});
    QCOMPARE(returnPressed, 0);
    QVERIFY(second->hasFocus());

    // Other keys reach the control after the form has seen them, once.
    QTest::keyClicks(second, QStringLiteral("ab"));
    QCOMPARE(second->text(), QStringLiteral("ab"));
    // The list still begins with the 13 from the first key click; 'a' and 'b' are each added once,
    // although the form sees them before the edit does.
    QCOMPARE(seen, (QList<int>{13, 'a', 'b'}));
}

void FormTest::keyPreviewChangesTypedCharacter()
{
    form->setKeyPreview(true);
    // Only 'x' is rewritten, so typing "axb" leaves "ayb": the edit inserts the character as the
    // handler left it.
    form->onKeyPress = [](QChar &key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('y');
    };
    QTest::keyClicks(first, QStringLiteral("axb"));
    QCOMPARE(first->text(), QStringLiteral("ayb"));
}

void FormTest::keyPreviewOffLeavesKeysToControl()
{
    int calls = 0;
    // This handler would swallow every character. The text "ok" arriving whole shows it was not
    // run, since key preview is off unless a form turns it on.
    form->onKeyPress = [&](QChar &key) {
        ++calls;
        key = QChar();
    };
    QTest::keyClicks(first, QStringLiteral("ok"));
    QCOMPARE(calls, 0);
    QCOMPARE(first->text(), QStringLiteral("ok"));
}

void FormTest::exitHandlerExceptionReachesCallerOfClearActiveControl()
{
    first->onExit = [] { throw db::Error(QStringLiteral("Material inexistente")); };
    QString caught;
    try {
        // The exit handler runs inside this call, so its exception comes straight out to the catch
        // below and does not go to the application's handler.
        form->clearActiveControl();
    } catch (const db::Error &error) {
        caught = error.message();
    }
    QCOMPARE(caught, QStringLiteral("Material inexistente"));
    QVERIFY(errors.isEmpty());
    // The control loses the focus even though its exit handler threw.
    QVERIFY(!first->hasFocus());

    // Without a failing exit handler the call returns normally.
    second->setFocus();
    int exits = 0;
    second->onExit = [&] { ++exits; };
    form->clearActiveControl();
    QCOMPARE(exits, 1);
}

void FormTest::exitHandlerExceptionOfUserMoveGoesToHandler()
{
    first->onExit = [] { throw db::Error(QStringLiteral("Familia inexistente !")); };
    // Here the move starts from a key event, with no calling code to catch the exception, so it
    // ends up in errors. The comparison with a one-entry list also shows that the handler ran just
    // once.
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(errors, QStringList{QStringLiteral("Familia inexistente !")});
}

void FormTest::windowActivationEntersOnlyFirstTime()
{
    int enters = 0;
    int exits = 0;
    second->onEnter = [&] { ++enters; };
    second->onExit = [&] { ++exits; };
    // The focus a newly shown window gives its first control is an entry...
    QFocusEvent activated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // The event is sent straight to second, without any real window change, so only the focus
    // reason tells the control what happened.
    QCoreApplication::sendEvent(second, &activated);
    QCOMPARE(enters, 1);
    // ...but leaving for another window (a message box) and coming back is neither exit nor entry.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(second, &deactivated);
    QCoreApplication::sendEvent(second, &activated);
    // Deactivation and the second activation leave both counters alone: enters stays at 1 and
    // exits at 0. Otherwise a message box opened from an exit handler would set off that handler
    // again.
    QCOMPARE(enters, 1);
    QCOMPARE(exits, 0);
}

void FormTest::popupShortcutWorksFromAnyControl()
{
    auto *menu = new ui::PopupMenu(QStringLiteral("PopupMenu1"), form);
    int clicks = 0;
    menu->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape))->onClick = [&] { ++clicks; };
    form->setPopupMenu(menu);

    // nested sits inside the panel and first directly on the form, so the two key clicks try the
    // shortcut from different depths.
    nested->setFocus();
    QTest::keyClick(nested, Qt::Key_Escape);
    QCOMPARE(clicks, 1);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    QCOMPARE(clicks, 2);
}

void FormTest::disabledPopupItemShortcutDoesNothing()
{
    auto *menu = new ui::PopupMenu(QStringLiteral("PopupMenu1"), form);
    int clicks = 0;
    auto *item = menu->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    item->onClick = [&] { ++clicks; };
    form->setPopupMenu(menu);
    item->setEnabled(false);
    QTest::keyClick(first, Qt::Key_F3);
    QCOMPARE(clicks, 0);
    // Enabling the item and pressing F3 again proves that the earlier 0 came from the disabled
    // state and not from a shortcut that was never connected.
    item->setEnabled(true);
    QTest::keyClick(first, Qt::Key_F3);
    QCOMPARE(clicks, 1);
}

void FormTest::enterShortcutAnswersBothEnterKeys_data()
{
    QTest::addColumn<bool>("controlMenu"); // the item is on a control's own menu, not the form's
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("formClicks");
    QTest::addColumn<int>("controlClicks");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("form menu, Enter") << false << int(Qt::Key_Return) << none << 1 << 0;
    QTest::newRow("form menu, keypad Enter") << false << int(Qt::Key_Enter) << keypad << 1 << 0;
    // The keypad flag alone is ignored when matching Enter, but Ctrl is not, so neither menu is
    // expected to answer.
    QTest::newRow("form menu, Ctrl+keypad Enter is another key") << false << int(Qt::Key_Enter)
                                                                 << (keypad | Qt::ControlModifier) << 0 << 0;
    // In the control rows both menus hold an Enter item, and the form's count must stay at 0.
    QTest::newRow("control menu, Enter") << true << int(Qt::Key_Return) << none << 0 << 1;
    QTest::newRow("control menu, keypad Enter") << true << int(Qt::Key_Enter) << keypad << 0 << 1;
}

void FormTest::enterShortcutAnswersBothEnterKeys()
{
    QFETCH(bool, controlMenu);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, formClicks);
    QFETCH(int, controlClicks);
    int formClicked = 0;
    int controlClicked = 0;
    int returnPressed = 0;
    connect(nested, &QLineEdit::returnPressed, this, [&] { ++returnPressed; });
    auto *formMenu = new ui::PopupMenu(QStringLiteral("PopupMenu1"), form);
    auto *ok = formMenu->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    ok->onClick = [&] { ++formClicked; };
    form->setPopupMenu(formMenu);
    if (controlMenu) {
        auto *own = new ui::PopupMenu(QStringLiteral("PopupMenu2"), form);
        own->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return))->onClick =
            [&] { ++controlClicked; };
        own->attachTo(panel);
        // Both menus now claim Enter. After this call the panel's menu wins while the focus is in
        // nested, a child of the panel.
        ui::giveMenuShortcutsPriority(*own, *panel);
    }
    // The item still reads as Enter, as it was set.
    QCOMPARE(ok->shortcut(), QKeySequence(Qt::Key_Return));

    nested->setFocus();
    QTest::keyClick(nested, Qt::Key(key), modifiers);
    QCOMPARE(formClicked, formClicks);
    QCOMPARE(controlClicked, controlClicks);
    // A key a menu answered never reaches the control as well.
    if (formClicks + controlClicks > 0)
        QCOMPARE(returnPressed, 0);
    QVERIFY(errors.isEmpty());
}

void FormTest::selectNextControlWrapsAround()
{
    // The walk goes first, second, nested and back to first, passing over the panel itself. One
    // step backwards from first then lands on nested, so it wraps at both ends.
    form->selectNextControl();
    QVERIFY(second->hasFocus());
    form->selectNextControl();
    QVERIFY(nested->hasFocus());
    form->selectNextControl();
    QVERIFY(first->hasFocus());
    form->selectNextControl(false);
    QVERIFY(nested->hasFocus());
}

void FormTest::showModalAnsweredThroughSeam_data()
{
    QTest::addColumn<int>("action"); // 0: set OK, 1: close, 2: nothing
    QTest::addColumn<ui::ModalResult>("expected");
    QTest::newRow("result set") << 0 << ui::ModalResult::OK;
    QTest::newRow("closed") << 1 << ui::ModalResult::Cancel;
    // An answerer that does nothing still ends the modal call, with Cancel as the result.
    QTest::newRow("left alone") << 2 << ui::ModalResult::Cancel;
}

void FormTest::showModalAnsweredThroughSeam()
{
    QFETCH(int, action);
    QFETCH(ui::ModalResult, expected);
    auto *dialog = Application::instance().createForm<ui::Form>(form);
    bool wasModal = false;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &shown) {
        // Read while the dialog is up, because both states are over once showModal() returns.
        // Starting from false, it also shows that the answerer was called.
        wasModal = shown.isModalShowing() && shown.isVisible();
        if (action == 0)
            shown.setModalResult(ui::ModalResult::OK);
        else if (action == 1)
            shown.closeForm();
    });
    QCOMPARE(dialog->showModal(), expected);
    QVERIFY(wasModal);
    QVERIFY(!dialog->isVisible());
}

void FormTest::closeQueryCanRefuse()
{
    bool allow = false;
    // allow is captured by reference, so changing it later turns the refusal into consent without
    // a new handler.
    form->onCloseQuery = [&](bool &canClose) { canClose = allow; };
    QVERIFY(!form->closeForm());
    QVERIFY(form->isVisible());
    allow = true;
    QVERIFY(form->closeForm());
    QVERIFY(!form->isVisible());
}

void FormTest::speedButtonProgramClickRunsWhenDisabled()
{
    auto *button = new ui::SpeedButton(QStringLiteral("B_OK"), form);
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    button->setEnabled(false);
    // A click made by the program runs onClick despite the disabled state, while the mouse click
    // after it does not, so the count stays at 1.
    button->performClick();
    QCOMPARE(clicks, 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // A user's click runs through the application object: its exception is reported, not thrown.
    button->setEnabled(true);
    button->onClick = [] { throw db::Error(QStringLiteral("falhou")); };
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(errors, QStringList{QStringLiteral("falhou")});
}

// Centred on a screen smaller than itself (a small or scaled screen), a window keeps its top left
// corner, with its title and toolbar, on the screen.
void FormTest::centredWindowLargerThanTheScreenKeepsItsCornerInSight()
{
    ui::Form window;
    const QRect room = window.screen()->availableGeometry();
    window.setPosition(ui::Form::Position::ScreenCenter);
    // Plain centring would put the corner about 200 pixels left of the available area and 150
    // above it.
    window.setClientSize(room.width() + 400, room.height() + 300);
    window.show();
    QCOMPARE(window.frameGeometry().topLeft(), room.topLeft());
    window.hide();
    window.setClientSize(room.width() / 2, room.height() / 2);
    // Showing it again must place it anew. If it stayed at the old corner, the half-size window
    // would have its centre near a quarter of the area.
    window.show();
    QCOMPARE(window.frameGeometry().center(), room.center());
}

QTEST_MAIN(FormTest)
#include "tst_Form.moc"
