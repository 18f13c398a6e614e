/*
 * Sets up the server, the published database and the error handler that a dialog test needs, and
 * sends keys to whichever widget has the focus. Dialog answerers and the exception handler are
 * application-wide, so the destructor takes them down again before the next fixture is built.
 */
#include "SearchFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QTest>

SearchFixture::SearchFixture() : norva(std::make_unique<support::TestServer>())
{
    // The names carry a quote, a percent sign, an underscore and accents for the search tests, and
    // family 7 has no name at all.
    norva->run({
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (1, 'Parafusos')"),
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (2, 'Porcas')"),
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (3, 'Arruelas')"),
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (4, 'D''Água Lubrificantes')"),
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (5, '100% Algodão')"),
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (6, 'Ação_Química')"),
        QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (7, NULL)"),
        QStringLiteral("INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (10, 'Central', 1, 1)"),
        QStringLiteral("INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (20, 'Obra Norte', 0, 1)"),
        QStringLiteral("INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (30, 'Oficina', 1, 1)"),
        QStringLiteral("INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (40, 'Outra empresa', 1, 2)"),
    });
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->attachHandle(&norva->session());
    ui::Application::instance().setExceptionHandler(
        [this](std::exception_ptr error) { errors << ui::Application::exceptionText(error); });
}

SearchFixture::~SearchFixture()
{
    // The handler captures this fixture, so it must not outlive it. The database goes before the
    // server whose session it uses.
    ui::DialogSeam::setModalAnswerer({});
    ui::DialogSeam::setMessageAnswerer({});
    ui::Application::instance().setExceptionHandler({});
    database.reset();
}

void SearchFixture::installAnswerer(std::function<void(ui::Form &)> answerer)
{
    // Key presses go to the focus widget, which exists only in an active window, hence the waits
    // before the answerer runs.
    ui::DialogSeam::setModalAnswerer([answerer](ui::Form &form) {
        ui::DialogSeam::setModalAnswerer({}); // one modal showing only
        form.activateWindow();
        QTest::qWaitForWindowActive(&form);
        QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 500);
        answerer(form);
    });
}

void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "no widget has the focus");
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

void typeText(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "no widget has the focus");
    // The key code comes from the capital, the text from the character as typed: "p" is sent as
    // Key_P with text "p".
    for (const QChar character : text) {
        const Qt::Key code = Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, focused, code, QString(character), Qt::NoModifier);
    }
}
