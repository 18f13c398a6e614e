#pragma once
#include "framework/search/SearchCondition.h"
#include "platform/db/Query.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

// The style of a search dialog: the grid only, or the grid with the search panel.
enum pgStyle { pgSingle, pgWordSearch };

// What the pieces every search dialog shares: a window captioned "Pesquisa ", a white tool bar with
// "&OK" and "&Cancela" ending the modal loop, the form's pop-up menu with the search command (F3),
// "OK" (Enter) and "Cancela" (Esc), and one query on the alias Data_Base. Each dialog adds its own
// search panel and grid.
class SearchWindow : public ui::Form {
    Q_OBJECT
public:
    // searchCaption: the caption of the menu's search command ("&Localizar" or "&Pesquisar").
    explicit SearchWindow(const QString &searchCaption);

    ui::Panel *Panel_ToolBar;
    ui::ToolBar *ToolBar2;
    ui::Bevel *Bevel_Panel;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    ui::ToolDivider *ToolButton2;
    ui::PopupMenu *PopupMenu1;
    ui::MenuItem *Pesquisar1;
    ui::MenuItem *N1;
    ui::MenuItem *OK1;
    ui::MenuItem *Cancela1;
    db::Query Query{QStringLiteral("Data_Base")};
    // The search flag of the current call: 1 when the search panel is shown, 0 when it is not.
    int Tag = 0;

    // End the modal loop with the OK or the cancel result.
    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    // As a click on B_OK / B_Cancela.
    virtual void OK1Click(QObject *Sender);
    virtual void Cancela1Click(QObject *Sender);

protected:
    // Shows the dialog modally; on OK the value of column resultField (from 1) of the chosen row,
    // else null. Throws db::Error when the result has no such column.
    db::Variant showForResult(int resultField);
    // Replaces the WHERE line of Query's statement by the search on column and opens it again, under
    // the hourglass cursor. A database error travels to the caller with the query closed.
    void searchRows(CaseMode mode, const QString &column, const QString &operatorText, const QString &typed);
    // Replaces the ORDER BY line of Query's statement by the ascending order of fieldName and opens it
    // again, under the hourglass cursor; the search stays.
    void sortRows(const QString &fieldName);
    // A tool bar button in the framework's look (65 x 26 pixels, bold navy caption) at leftPixels.
    ui::SpeedButton *addToolbarButton(const QString &name, const QString &caption, int leftPixels);
};

// The three radio buttons of the case mode, "&Maiúsculas" (checked at creation), "Mi&núsculas" and
// "&Idêntico", stacked from topPixels at leftPixels inside parent (one below the other) or in a row.
struct CaseModeButtons {
    ui::RadioButton *RadioMaiuscula = nullptr;
    ui::RadioButton *RadioMinuscula = nullptr;
    ui::RadioButton *RadioIdentico = nullptr;

    static CaseModeButtons create(QWidget *parent, int leftPixels, int topPixels, bool stacked);
    // The mode of the checked button (Identical when none of the first two is checked).
    CaseMode mode() const;
};

// How many rows a search found, as far as the dialogs need to know.
enum class FoundRows { None, One, Several };

// Counts the rows of an open query by stepping over at most its first two rows, and leaves the
// cursor on the first row. Never reads further than that.
FoundRows countFirstRows(db::Query &query);
