// The numeric edit widget driven through key clicks, focus moves and mouse clicks.
#include "controls/NumEdit.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "tests/support/FormatScope.h"

#include <QTest>

using controls::TNumEdit;

// Qt calls init and cleanup around every test and every data row, so text, focus and beep count
// start fresh each time. Focus begins on other, which lets a test enter the numeric edit and leave
// it again.
class NumEditTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTextReadsZeroAndEntersAsZero();
    void valueShowsFixedAndNumberFormats();
    void decimalsRewriteText();
    void textEqualToNameReadsZero();
    void typing_data();
    void typing();
    void outOfRangeKeepsFocus_data();
    void outOfRangeKeepsFocus();
    void clickSelectsAllOnlyWhenUnfocused();
    void typingStopsWhenBoxIsFull();

private:
    void focusEdit();
    // The expected texts depend on this format: a comma for decimals and a full stop for
    // thousands, as in 1.234,50.
    support::FormatScope format = support::FormatScope::brazilian();
    ui::Form *form = nullptr;
    TNumEdit *edit = nullptr;
    ui::Edit *other = nullptr;
    int beeps = 0;
};

void NumEditTest::init()
{
    beeps = 0;
    ui::setBeepHandler([this] { ++beeps; });
    form = new ui::Form;
    form->resize(300, 120);
    edit = new TNumEdit(QStringLiteral("NumEdit1"), form);
    edit->setGeometry(10, 10, 150, 24);
    other = new ui::Edit(QStringLiteral("Other"), form);
    other->setGeometry(10, 50, 150, 24);
    form->show();
    form->activateWindow();
    // A widget gets the keyboard focus only in an active window, so this wait must come before
    // setFocus.
    QVERIFY(QTest::qWaitForWindowActive(form));
    other->setFocus();
    QVERIFY(other->hasFocus());
}

void NumEditTest::cleanup()
{
    form->free();
    // The handler captures this test object, so it is taken away after each test.
    ui::setBeepHandler({});
}

void NumEditTest::focusEdit()
{
    edit->setFocus(Qt::TabFocusReason);
    // A failed QVERIFY returns from this helper only; the calling test still runs on.
    QVERIFY(edit->hasFocus());
}

void NumEditTest::emptyTextReadsZeroAndEntersAsZero()
{
    edit->SetDecimals(0);
    // Without focus the text stays empty and zero is merely read and painted. Entering the edit
    // writes the zero into the text and selects it.
    edit->setText(QString());
    QCOMPARE(edit->Value(), 0.0);
    QCOMPARE(edit->paintedText(), QStringLiteral("0"));
    focusEdit();
    QCOMPARE(edit->text(), QStringLiteral("0"));
    QCOMPARE(edit->selectedText(), QStringLiteral("0"));

    // Leaves the edit so that the next focusEdit enters it again, now with two decimals.
    other->setFocus();
    edit->SetDecimals(2);
    edit->setText(QString());
    focusEdit();
    QCOMPARE(edit->text(), QStringLiteral("0,00"));
}

void NumEditTest::valueShowsFixedAndNumberFormats()
{
    // No decimals are set here, so the two shown are the widget's default. The text for editing
    // has no thousands separator; the painted one has it until it is switched off.
    edit->SetValue(1234.5);
    QCOMPARE(edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(edit->paintedText(), QStringLiteral("1.234,50"));
    edit->SetShowSeparator(false);
    QCOMPARE(edit->paintedText(), QStringLiteral("1234,50"));
}

void NumEditTest::decimalsRewriteText()
{
    edit->setText(QStringLiteral("1,75"));
    edit->SetDecimals(0);
    // The value is rounded, not cut: 1,75 becomes 2.
    QCOMPARE(edit->text(), QStringLiteral("2"));
}

void NumEditTest::textEqualToNameReadsZero()
{
    // This must be the name given to the edit in init.
    edit->setText(QStringLiteral("NumEdit1"));
    QCOMPARE(edit->Value(), 0.0);
}

void NumEditTest::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<int>("expectedBeeps");
    // Each character of keys is one key press, with \b for Backspace, and the caret counts from 0
    // in front of the first character.
    QTest::newRow("full stop types comma") << 2 << "12" << 2 << "." << "12," << 3 << 0;
    QTest::newRow("separator with no decimals") << 0 << "12" << 2 << ".," << "12" << 2 << 2;
    QTest::newRow("comma moves past existing") << 2 << "12,34" << 1 << "," << "12,34" << 3 << 0;
    // The comma goes in after 12, and the digits behind it are cut to two decimals: 12,345 becomes
    // 12,34.
    QTest::newRow("comma cuts long text") << 2 << "12345" << 2 << "," << "12,34" << 3 << 0;
    // With the fraction full, a digit overwrites the one after the caret, here the 5. At the end
    // of the text, as in the next row, there is none to overwrite and the key beeps.
    QTest::newRow("digit replaces last decimal") << 2 << "1,25" << 3 << "9" << "1,29" << 4 << 0;
    QTest::newRow("digit at end of fraction") << 2 << "1,25" << 4 << "9" << "1,25" << 4 << 1;
    QTest::newRow("backspace in fraction") << 2 << "1,25" << 3 << "\b" << "1,5" << 2 << 0;
    QTest::newRow("backspace at end") << 2 << "1,25" << 4 << "\b" << "1,2" << 3 << 0;
    QTest::newRow("digit in front of sign") << 2 << "-15" << 0 << "3" << "-15" << 0 << 1;
    // Minus toggles the sign wherever the caret stands. The caret keeps its place among the
    // digits: adding the sign moves it from 2 to 3, and removing it at 0 leaves it at 0.
    QTest::newRow("minus removes sign") << 2 << "-15" << 0 << "-" << "15" << 0 << 0;
    QTest::newRow("minus adds sign") << 2 << "15" << 2 << "-" << "-15" << 3 << 0;
    // Each refused key beeps once: a, the blank and Z give three.
    QTest::newRow("letters and blanks refused") << 2 << "15" << 2 << "a Z" << "15" << 2 << 3;
    QTest::newRow("digits typed") << 2 << "" << 0 << "42,5" << "42,5" << 4 << 0;
}

void NumEditTest::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCaret);
    QFETCH(int, expectedBeeps);

    edit->SetDecimals(decimals);
    focusEdit();
    // Text and caret are set after the focus, since entering the edit can rewrite the text and
    // change the selection.
    edit->setText(text);
    edit->setCursorPosition(caret);
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClick(edit, key.toLatin1());
    }
    QCOMPARE(edit->text(), expectedText);
    QCOMPARE(edit->cursorPosition(), expectedCaret);
    QCOMPARE(beeps, expectedBeeps);
}

void NumEditTest::outOfRangeKeepsFocus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("leaves");
    // The test sets the range 1 to 10: 11 and 0 lie outside, and the bound 10 itself is allowed.
    QTest::newRow("above, beep") << "11" << false << false;
    QTest::newRow("below, beep") << "0" << false << false;
    QTest::newRow("above, handler") << "11" << true << false;
    QTest::newRow("upper bound leaves") << "10" << false << true;
}

void NumEditTest::outOfRangeKeepsFocus()
{
    QFETCH(QString, text);
    QFETCH(bool, withHandler);
    QFETCH(bool, leaves);

    int exits = 0;
    int outOfRange = 0;
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->onExit = [&] { ++exits; };
    if (withHandler)
        edit->OnOutOfRange = [&] { ++outOfRange; };
    focusEdit();
    edit->setText(text);
    other->setFocus(Qt::TabFocusReason);

    // An out-of-range value holds the focus, so onExit does not run. The handler replaces the
    // beep: with one there is a single call and no beep, without one a single beep.
    QCOMPARE(edit->hasFocus(), !leaves);
    QCOMPARE(exits, leaves ? 1 : 0);
    QCOMPARE(outOfRange, !leaves && withHandler ? 1 : 0);
    QCOMPARE(beeps, !leaves && !withHandler ? 1 : 0);
    if (!leaves)
        QCOMPARE(edit->selectedText(), edit->text());
}

void NumEditTest::clickSelectsAllOnlyWhenUnfocused()
{
    edit->SetValue(123);
    // The point is the middle of the 150 by 24 edit. The first click brings the focus and selects
    // the text; the second finds the edit focused and just places the caret, which drops the
    // selection.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(75, 12));
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("123,00"));

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(75, 12));
    QVERIFY(edit->hasFocus());
    QVERIFY(!edit->hasSelectedText());
}

void NumEditTest::typingStopsWhenBoxIsFull()
{
    edit->setGeometry(10, 10, 34, 24);
    edit->SetDecimals(0);
    focusEdit();
    // Entering has put a 0 in the text; clearing it lets the typed digits start from nothing.
    edit->setText(QString());
    for (int index = 0; index < 20; ++index)
        QTest::keyClick(edit, '8');
    // How many digits fit depends on the font, so the test asks for at least one, fewer than the
    // twenty typed, and a text no wider than the 34 pixels of the box.
    QVERIFY(edit->text().size() > 0);
    QVERIFY(edit->text().size() < 20);
    QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) <= 34);
}

QTEST_MAIN(NumEditTest)
#include "tst_NumEdit.moc"
