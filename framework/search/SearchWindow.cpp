/*
 * Provides the common frame of the search dialogs: tool bar, pop-up menu, query handling and the
 * reading of the chosen value. searchRows and sortRows each rewrite one line of the shared Query's
 * statement and reopen it, so a search and a sort order can be combined. showForResult runs the
 * modal loop, which the OK and cancel handlers end, and then reads the row on which Query stands.
 * CaseModeButtons supplies the case mode for a search, and countFirstRows tells a dialog whether
 * it found no row, one or several.
 */
#include "framework/search/SearchWindow.h"

#include "framework/StatementMarkers.h"
#include "platform/ui/Alignment.h"
#include "framework/forms/C_Form5.h"
#include "platform/db/Error.h"
#include "platform/ui/Hourglass.h"

namespace {


} // namespace

SearchWindow::SearchWindow(const QString &searchCaption)
{
    setCaption(QStringLiteral("Pesquisa "));
    setFont(frameworkFont());

    Panel_ToolBar = new ui::Panel(QStringLiteral("Panel_ToolBar"), this);
    Panel_ToolBar->resize(540, 37);
    Panel_ToolBar->setColor(Qt::white);
    Panel_ToolBar->setBevel(ui::Panel::Bevel::None);
    ui::setAlign(Panel_ToolBar, ui::Align::Top);

    ToolBar2 = new ui::ToolBar(QStringLiteral("ToolBar2"), Panel_ToolBar);
    ToolBar2->resize(540, 30);
    ToolBar2->move(0, 4);
    ToolBar2->setColor(Qt::white);
    ui::setAlign(ToolBar2, ui::Align::Client);

    Bevel_Panel = new ui::Bevel(QStringLiteral("Bevel_Panel"), Panel_ToolBar);
    Bevel_Panel->resize(540, 3);
    Bevel_Panel->setShape(ui::Bevel::Shape::BottomLine);
    ui::setAlign(Bevel_Panel, ui::Align::Bottom);

    B_OK = addToolbarButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), 1);
    B_Cancela = addToolbarButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 66);
    ToolButton2 = new ui::ToolDivider(QStringLiteral("ToolButton2"), ToolBar2);
    ToolBar2->place(ToolButton2, 131, 8, 26);
    // The handlers are virtual and called at click time, so a derived dialog's override runs
    // although the connection is made in this constructor.
    B_OK->onClick = [this] { B_OKClick(B_OK); };
    B_Cancela->onClick = [this] { B_CancelaClick(B_Cancela); };

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), searchCaption, QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addItem(QStringLiteral("N1"), QStringLiteral("-"));
    N1->setSeparator(true);
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    // Only OK1 and Cancela1 get handlers here; Pesquisar1 has none after this constructor, since
    // the search panel belongs to each dialog.
    OK1->onClick = [this] { OK1Click(OK1); };
    Cancela1->onClick = [this] { Cancela1Click(Cancela1); };
}

ui::SpeedButton *SearchWindow::addToolbarButton(const QString &name, const QString &caption, int leftPixels)
{
    auto *button = new ui::SpeedButton(name, ToolBar2);
    button->setCaption(caption);
    styleToolbarButtonText(*button);
    ToolBar2->place(button, leftPixels, 65, 26);
    return button;
}

void SearchWindow::searchRows(CaseMode mode, const QString &column, const QString &operatorText, const QString &typed)
{
    ui::Hourglass hourglass;
    // The statement is changed only while the query is closed, and the new text takes effect at
    // open(). If open() throws, the hourglass object is still destroyed on the way out.
    Query.close();
    replaceWhereLine(Query.sql(), searchWhereLine(mode, column, operatorText, typed));
    Query.open();
}

void SearchWindow::sortRows(const QString &fieldName)
{
    ui::Hourglass hourglass;
    Query.close();
    replaceOrderBy(Query.sql(), fieldName);
    Query.open();
}

void SearchWindow::B_OKClick(QObject *)
{
    setModalResult(ui::ModalResult::OK);
}

void SearchWindow::B_CancelaClick(QObject *)
{
    setModalResult(ui::ModalResult::Cancel);
}

void SearchWindow::OK1Click(QObject *)
{
    // Going through the button keeps one path for mouse and keyboard: the click reaches B_OKClick,
    // so an override there serves the menu item and its Enter key too.
    B_OK->performClick();
}

void SearchWindow::Cancela1Click(QObject *)
{
    B_Cancela->performClick();
}

CaseModeButtons CaseModeButtons::create(QWidget *parent, int leftPixels, int topPixels, bool stacked)
{
    CaseModeButtons buttons;
    buttons.RadioMaiuscula = new ui::RadioButton(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), parent);
    buttons.RadioMinuscula = new ui::RadioButton(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), parent);
    buttons.RadioIdentico = new ui::RadioButton(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), parent);
    // The array order sets the placing: RadioIdentico, at index 2, lies 32 pixels below the first
    // button when stacked, or 180 pixels to its right in a row.
    ui::RadioButton *all[] = {buttons.RadioMaiuscula, buttons.RadioMinuscula, buttons.RadioIdentico};
    for (int index = 0; index < 3; ++index) {
        if (stacked)
            all[index]->setGeometry(leftPixels, topPixels + index * 16, 85, 17);
        else
            all[index]->setGeometry(leftPixels + index * 90, topPixels, 88, 17);
    }
    buttons.RadioMaiuscula->setChecked(true);
    return buttons;
}

CaseMode CaseModeButtons::mode() const
{
    // Needs buttons made by create(), because the pointers of a default-constructed object are
    // null.
    if (RadioMaiuscula->isChecked())
        return CaseMode::Upper;
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    return CaseMode::Identical;
}

FoundRows countFirstRows(db::Query &query)
{
    // A closed query counts as None, so callers need not test for it first.
    if (!query.active() || query.isEmpty())
        return FoundRows::None;
    query.first();
    // With a single row this step runs past the end and eof() becomes true; with two or more it
    // stops on the second row. The first() after it undoes the move in both cases.
    query.next();
    const bool several = !query.eof();
    query.first();
    return several ? FoundRows::Several : FoundRows::One;
}

db::Variant SearchWindow::showForResult(int resultField)
{
    // Any result other than OK gives a null value, and the query is not looked at.
    if (showModal() != ui::ModalResult::OK)
        return db::Variant();
    // Checked after the dialog ends, because a failed search or sort can leave the query closed by
    // then. Columns count from 1 and fields from 0: with three fields, 1 to 3 are accepted and 3
    // reads field 2.
    if (!Query.active() || resultField < 1 || resultField > Query.fieldCount())
        throw db::Error(QStringLiteral("Coluna %1 do resultado não existe na consulta.").arg(resultField));
    return Query.field(resultField - 1).value();
}
