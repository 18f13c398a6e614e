// The single form's keyboard: Enter to the next field, Enter left to memos and grids, Escape
// closing through B_Sair.
#include "framework/forms/C_Form5.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Memo.h"

#include <QTableWidget>
#include <QTest>

using ui::Application;

// Every test gets a new form with two edits and a memo, the first edit focused, so that a key
// press starts from a known field.
class C_Form5Test : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void globalFormLayout();
    void enterInEditMovesToNextField();
    void enterInMemoAddsLineBreak();
    void enterInOtherGridIsLeftToIt();
    void escapeAnywhereClosesThroughSair();
    void escapeRunsWhateverHandlerSairHasThen();

private:
    // The controls are children of the form, which belongs to Application; freeForms in cleanup
    // ends them all, and init sets the pointers again.
    TF_Single_Form5 *form = nullptr;
    ui::Edit *first = nullptr;
    ui::Edit *second = nullptr;
    ui::Memo *memo = nullptr;
    int beeps = 0;
};

void C_Form5Test::init()
{
    beeps = 0;
    // Beeps are counted instead of sounded, so a test can tell whether a key was refused. The
    // handler captures this and is therefore cleared in cleanup.
    ui::setBeepHandler([this] { ++beeps; });
    form = Application::instance().createForm<TF_Single_Form5>();
    form->setClientSize(398, 210);
    // Qt's default tab order follows creation, so the order Edit1, Edit2, Memo1 here decides where
    // Enter leads.
    first = new ui::Edit(QStringLiteral("Edit1"), form);
    first->setGeometry(10, 50, 100, 21);
    second = new ui::Edit(QStringLiteral("Edit2"), form);
    second->setGeometry(10, 80, 100, 21);
    memo = new ui::Memo(QStringLiteral("Memo1"), form);
    memo->setGeometry(10, 110, 200, 60);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    first->setFocus();
}

void C_Form5Test::cleanup()
{
    Application::instance().freeForms();
    ui::setBeepHandler({});
}

void C_Form5Test::globalFormLayout()
{
    // Built directly and not shown: the checks read the design values alone, and this form is
    // destroyed at the end of the test.
    TF_Global_Form5 global;
    QCOMPARE(global.caption(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(global.size(), QSize(398, 210));
    QCOMPARE(global.borderStyle(), ui::Form::BorderStyle::Single);
    QCOMPARE(global.Panel_ToolBar->geometry(), QRect(0, 0, 398, 37));
    QCOMPARE(global.Panel_TopToolBar->geometry(), QRect(0, 0, 398, 5));
    QCOMPARE(global.ToolBar1->geometry(), QRect(0, 5, 398, 30));
    // The bevel ends at 34 + 3 = 37, the height of the panel, so it forms the panel's lower edge.
    QCOMPARE(global.Bevel_Panel->geometry(), QRect(0, 34, 398, 3));
    // Key preview is off in the global form and on in the single form, and the Enter and Escape
    // handling is tested on the latter.
    QVERIFY(!global.keyPreview());
    QCOMPARE(form->borderStyle(), ui::Form::BorderStyle::Sizeable);
    QVERIFY(form->keyPreview());
    QCOMPARE(form->B_Sair->geometry(), QRect(1, 0, 65, 26));
    QCOMPARE(form->B_Sair->caption(), QStringLiteral("&Sair"));
    QCOMPARE(form->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
}

void C_Form5Test::enterInEditMovesToNextField()
{
    first->setText(QStringLiteral("abc"));
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(second->hasFocus());
    QCOMPARE(first->text(), QStringLiteral("abc"));
    // The Enter that moves the focus must be used up by the form: neither a beep nor a change to
    // the text may result.
    QCOMPARE(beeps, 0);
    // From the last field that takes the focus the move wraps around to the first one.
    memo->setEnabled(false);
    QTest::keyClick(second, Qt::Key_Return);
    QVERIFY(first->hasFocus());
}

void C_Form5Test::enterInMemoAddsLineBreak()
{
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("um"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("dois"));
    QVERIFY(memo->hasFocus());
    // The memo keeps Enter for itself, giving two lines; had the form taken the key, "dois" would
    // have gone to another control.
    QCOMPARE(memo->lines(), (QStringList{QStringLiteral("um"), QStringLiteral("dois")}));
}

void C_Form5Test::enterInOtherGridIsLeftToIt()
{
    // A plain Qt table, not the framework's own grid, to show that the form leaves Enter alone in
    // it as well.
    auto *grid = new QTableWidget(2, 2, form);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setGeometry(220, 50, 150, 100);
    grid->show();
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(grid->hasFocus());
}

void C_Form5Test::escapeAnywhereClosesThroughSair()
{
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Escape);
    // The memo is focused and would see the key first, so this shows that Escape works from any
    // such field, including one that keeps Enter.
    QVERIFY(!form->isVisible());
}

void C_Form5Test::escapeRunsWhateverHandlerSairHasThen()
{
    QStringList ran;
    // The handler is replaced after the form was built. Escape must look it up when the key is
    // pressed; one remembered from construction would close the form, which has to stay visible
    // here.
    form->B_Sair->onClick = [&] { ran << QStringLiteral("replaced"); };
    QTest::keyClick(second, Qt::Key_Escape);
    QCOMPARE(ran, QStringList{QStringLiteral("replaced")});
    QVERIFY(form->isVisible());
}

QTEST_MAIN(C_Form5Test)
#include "tst_C_Form5.moc"
