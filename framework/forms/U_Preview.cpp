/*
 * Builds and runs a modal window that shows one report and lets the user page, zoom, print, save a
 * PDF or, if the opener supplies a writer, export a spreadsheet. The opener calls setExports if it
 * has something to offer, then Execute, which returns when the window closes. Execute does not
 * produce the pages itself: the focus entering the page box does, once per showing. The viewer
 * holds the current page and status, and its signals carry both back to the page box and the
 * status line. Both saves ask for a file name first and leave the writing to the viewer's
 * whenComplete.
 */
#include "framework/forms/U_Preview.h"

#include "framework/forms/C_Form5.h"
#include "framework/forms/ReportPrintDialog.h"
#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/report/Devices.h"
#include "platform/report/Report.h"
#include "platform/report/ViewerPictures.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>

TF_Preview *F_Preview = nullptr;

namespace {

void navyText(QWidget &widget)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    widget.setPalette(colours);
}

// Top and size are the same for each page button, so a caller gives just the left edge: 3 and 28
// put two side by side before the page box, which spans 60 to 94, and 100 and 125 put two after
// it.
ui::SpeedButton *pageButton(const QString &name, const QString &hint, report::ViewerPicture glyph, QWidget *parent, int left)
{
    auto *button = new ui::SpeedButton(name, parent);
    button->setHint(hint);
    button->setShowHint(true);
    button->setIcon(report::viewerPicture(glyph));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(left, 19, 25, 25);
    return button;
}

// A tool bar button's picture above its caption.
void glyphAboveCaption(ui::SpeedButton &button, report::ViewerPicture glyph)
{
    button.setIcon(report::viewerPicture(glyph));
    button.setIconSize(QSize(24, 24));
    button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

} // namespace

TF_Preview::TF_Preview()
{
    useToolkitPrintDialog();
    setObjectName(QStringLiteral("F_Preview"));
    setCaption(QStringLiteral("Visualização"));
    setClientSize(979, 692);
    setPosition(Position::ScreenCenter);
    setFont(frameworkFont());

    ToolBar1 = new ui::ToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->resize(979, 55);
    ui::setAlign(ToolBar1, ui::Align::Top);
    B_Sair = new ui::SpeedButton(QStringLiteral("B_Sair"), ToolBar1);
    B_Sair->setCaption(QStringLiteral("&Sair"));
    B_Sair->setHint(QStringLiteral("Fechar a janela"));
    B_Sair->setShowHint(true);
    styleToolbarButtonText(*B_Sair);
    glyphAboveCaption(*B_Sair, report::ViewerPicture::ExitDoor);
    ToolBar1->place(B_Sair, 0, 65, 50);
    B_Imprime = new ui::SpeedButton(QStringLiteral("B_Imprime"), ToolBar1);
    B_Imprime->setCaption(QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setShowHint(true);
    styleToolbarButtonText(*B_Imprime);
    glyphAboveCaption(*B_Imprime, report::ViewerPicture::Printer);
    ToolBar1->place(B_Imprime, 65, 65, 50);
    ToolButton7 = new ui::ToolDivider(QStringLiteral("ToolButton7"), ToolBar1);
    ToolBar1->place(ToolButton7, 130, 8, 50);

    Panel4 = new ui::Panel(QStringLiteral("Panel4"), ToolBar1);
    Panel4->setBevel(ui::Panel::Bevel::None);
    // Each item starts where the one before it ends: two buttons of 65 reach 130, the divider of 8
    // reaches 138, and this panel begins there.
    ToolBar1->place(Panel4, 138, 543, 50);
    Panel2 = new ui::Panel(QStringLiteral("Panel2"), Panel4);
    Panel2->setBevel(ui::Panel::Bevel::Lowered);
    Panel2->setGeometry(0, 0, 155, 49);
    Label2 = new ui::Label(QStringLiteral("Label2"), QStringLiteral("Paginação"), Panel2);
    Label2->move(52, 2);
    navyText(*Label2);
    SpeedButton3 = pageButton(QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"), report::ViewerPicture::FirstPage, Panel2, 3);
    SpeedButton4 = pageButton(QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"), report::ViewerPicture::PriorPage, Panel2, 28);
    NumEdit1 = new controls::TNumEdit(QStringLiteral("NumEdit1"), Panel2);
    NumEdit1->setGeometry(60, 20, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(controls::TAlignment::Center);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    NumEdit1->setFont(frameworkFont(13, true));
    SpeedButton5 = pageButton(QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"), report::ViewerPicture::NextPage, Panel2, 100);
    SpeedButton6 = pageButton(QStringLiteral("SpeedButton6"), QStringLiteral("Última página"), report::ViewerPicture::LastPage, Panel2, 125);

    Panel3 = new ui::Panel(QStringLiteral("Panel3"), Panel4);
    Panel3->setBevel(ui::Panel::Bevel::Lowered);
    Panel3->setGeometry(160, 0, 138, 49);
    Label3 = new ui::Label(QStringLiteral("Label3"), QStringLiteral("Zoom"), Panel3);
    Label3->move(55, 2);
    navyText(*Label3);
    AdrockComboBox1 = new ui::ComboBox(QStringLiteral("AdrockComboBox1"), Panel3);
    AdrockComboBox1->setGeometry(7, 20, 124, 22);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // AdrockComboBox1Change compares these texts literally, so a text changed here must change
    // there too, or choosing it leaves the zoom as it was. Page width has to stay first, because
    // FormShow selects index 0.
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->resize(979, 15);
    Panel1->setBevel(ui::Panel::Bevel::None);
    ui::setAlign(Panel1, ui::Align::Bottom);
    L_Status = new ui::Label(QStringLiteral("L_Status"), QStringLiteral("..."), Panel1);
    L_Status->move(11, 2);
    L_Status->setFont(frameworkFont(11, true));

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ui::setAlign(ppViewer1, ui::Align::Client);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    SalvarPdf1 = PopupMenu1->addItem(QStringLiteral("SalvarPdf1"), QStringLiteral("Salvar como PDF…"), QKeySequence(Qt::CTRL | Qt::Key_S));
    ExportarPlanilha1 = PopupMenu1->addItem(QStringLiteral("ExportarPlanilha1"), QStringLiteral("Exportar planilha…"));
    ExportarPlanilha1->setVisible(false); // until the opener offers a workbook
    PopupMenu1->addItem(QStringLiteral("N1"), QStringLiteral("-"));
    Irparapgina1 = PopupMenu1->addItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Localizar1 = PopupMenu1->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar…"), QKeySequence(Qt::CTRL | Qt::Key_F));
    PopupMenu1->addItem(QStringLiteral("N3"), QStringLiteral("-"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    SaveDialog1 = new ui::SaveDialog(QStringLiteral("SaveDialog1"), this);
    // Runs once the aligned children exist: the tool bar takes the top, Panel1 the bottom, and the
    // viewer what is left between them.
    ui::alignChildren(this);

    // The page box comes first in the tab order: the window opens with the focus in it.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, ppViewer1);

    onShow = [this] { FormShow(this); };
    // The user may close the window while pages are still being generated or a search is running;
    // both are stopped here so that neither goes on behind a closed window.
    onClose = [this](CloseAction &) {
        ppViewer1->cancelGeneration();
        ppViewer1->stopSearch();
    };
    NumEdit1->onEnter = [this] { NumEdit1Enter(NumEdit1); };
    NumEdit1->onExit = [this] { NumEdit1Exit(NumEdit1); };
    NumEdit1->onKeyDown = [this](int &key, Qt::KeyboardModifiers modifiers) { NumEdit1KeyDown(NumEdit1, key, modifiers); };
    AdrockComboBox1->onChange = [this] { AdrockComboBox1Change(AdrockComboBox1); };
    connect(ppViewer1, &report::ReportViewer::pageChanged, this, [this] {
        ui::Application::instance().invoke([this] { ppViewer1PageChange(ppViewer1); });
    });
    connect(ppViewer1, &report::ReportViewer::statusChanged, this, [this] {
        ui::Application::instance().invoke([this] { ppViewer1StatusChange(ppViewer1); });
    });
    SpeedButton3->onClick = [this] { SpeedButton3Click(SpeedButton3); };
    SpeedButton4->onClick = [this] { SpeedButton4Click(SpeedButton4); };
    SpeedButton5->onClick = [this] { SpeedButton5Click(SpeedButton5); };
    SpeedButton6->onClick = [this] { SpeedButton6Click(SpeedButton6); };
    B_Imprime->onClick = [this] { B_ImprimeClick(B_Imprime); };
    B_Sair->onClick = [this] { B_SairClick(B_Sair); };
    // Presses the button instead of calling B_ImprimeClick, so the menu runs whatever handler the
    // button carries.
    Imprime1->onClick = [this] { B_Imprime->performClick(); };
    Irparapgina1->onClick = [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); };
    Zoom1->onClick = [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); };
    Sair1->onClick = [this] { B_Sair->performClick(); };
    SalvarPdf1->onClick = [this] { SalvarPdf1Click(SalvarPdf1); };
    ExportarPlanilha1->onClick = [this] { ExportarPlanilha1Click(ExportarPlanilha1); };
    Localizar1->onClick = [this] { ppViewer1->showSearch(); };
}

void TF_Preview::setExports(PreviewExports exports)
{
    offered = std::move(exports);
    // Tests offered because the move may have emptied the parameter. A later call without a writer
    // hides the entry again.
    ExportarPlanilha1->setVisible(bool(offered.workbook));
}

void TF_Preview::Execute(report::Report *Report)
{
    // Must come before the page box gets the focus: NumEdit1Enter returns at once while the viewer
    // has no report, and no pages would be produced.
    ppViewer1->setReport(Report);
    // Restored from maximised, the window still fits a small (or scaled) screen.
    if (const QScreen *room = screen())
        resize(size().boundedTo(room->availableGeometry().size()));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The window is not visible yet, so Qt only notes the page box as its focus widget. The real
    // focus arrives once the window is shown and active, and that entry starts the generation
    // through NumEdit1Enter.
    NumEdit1->setFocus();
    showModal();
}

void TF_Preview::FormShow(QObject *)
{
    // Each showing may bring another report, so NumEdit1Enter has to be allowed to generate again.
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1); // the viewer already stands at page width
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter(QObject *)
{
    if (Executed || ppViewer1->generating() || ppViewer1->report() == nullptr)
        return;
    report::printToDevices(*ppViewer1->report());
    // Set only after printToDevices has returned: if it throws, the flag stays false and the next
    // entry into the box tries again. An entry during the generation is turned away by
    // generating().
    Executed = true;
}

void TF_Preview::NumEdit1Exit(QObject *)
{
    // The value goes through its general text form and is read back as a whole number.
    const QString text = db::formatNumber(NumEdit1->Value(), QString());
    bool whole = false;
    // A fraction or a number beyond the int range fails here: 12 goes to page 12, while 2.5 ends
    // in the exception below and the viewer keeps its page.
    const int page = text.toInt(&whole);
    if (!whole)
        throw db::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    ppViewer1->gotoPage(page);
}

// Lets the user scroll and turn pages from the keyboard while the focus stays in the page box. Key
// itself is not changed.
void TF_Preview::NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar *vertical = ppViewer1->scrollBox()->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->scrollBox()->horizontalScrollBar();
    const int bottom = vertical->maximum(); // the range less the visible height
    // Drops other flags such as the keypad one, so Ctrl+End on the keypad still counts as Ctrl
    // alone. Ctrl+Shift+End does not, and just scrolls to the bottom.
    const Qt::KeyboardModifiers modifiers = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool onlyControl = modifiers == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        // Scrolls ten single steps until the top is reached, and only the next press turns the
        // page. With a step of 20, position 150 would become -50, which the scroll bar limits to
        // 0.
        if (vertical->value() != 0) {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            ppViewer1->priorPage();
            // Reads the range again because bottom was taken before the page changed and may not
            // fit the new one.
            vertical->setValue(vertical->maximum());
        }
        break;
    case Qt::Key_PageDown:
        // A page that fits the view has a maximum of 0, so the value equals bottom from the start
        // and each press turns the page.
        if (vertical->value() != bottom) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            ppViewer1->nextPage();
            vertical->setValue(0);
        }
        break;
    case Qt::Key_End:
        if (onlyControl)
            ppViewer1->lastPage();
        else
            vertical->setValue(bottom);
        break;
    case Qt::Key_Home:
        if (onlyControl)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::AdrockComboBox1Change(QObject *)
{
    const QString choice = AdrockComboBox1->currentText();
    if (choice == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomSetting(report::ReportViewer::Zoom::PageWidth);
    else if (choice == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomSetting(report::ReportViewer::Zoom::WholePage);
    else if (choice == QStringLiteral("Tamanho Normal") || choice == QStringLiteral("100%"))
        ppViewer1->setZoomPercentage(100);
    else if (choice == QStringLiteral("10%"))
        ppViewer1->setZoomPercentage(10);
    else if (choice == QStringLiteral("25%"))
        ppViewer1->setZoomPercentage(25);
    else if (choice == QStringLiteral("50%"))
        ppViewer1->setZoomPercentage(50);
    else if (choice == QStringLiteral("75%"))
        ppViewer1->setZoomPercentage(75);
    else if (choice == QStringLiteral("150%"))
        ppViewer1->setZoomPercentage(150);
    // Gives the focus back to the page box, so the arrow and page keys move the report again
    // instead of the zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange(QObject *)
{
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject *)
{
    // Also called directly at the end of a spreadsheet export, to replace the progress text with
    // the viewer's own status.
    L_Status->setCaption(ppViewer1->statusText());
}

// This and the next three handlers only direct the viewer; the number in the page box follows
// through ppViewer1PageChange.
void TF_Preview::SpeedButton3Click(QObject *)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject *)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject *)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject *)
{
    ppViewer1->lastPage();
}

void TF_Preview::B_ImprimeClick(QObject *)
{
    ppViewer1->print();
}

void TF_Preview::B_SairClick(QObject *)
{
    closeForm();
}

QString TF_Preview::askFileName(const QString &title, const QString &filter, const QString &extension)
{
    const QString base = offered.fileBaseName.isEmpty() ? QStringLiteral("Relatório") : offered.fileBaseName;
    // Both saves share this dialog, so every setting is written anew before it opens. With no base
    // name and the extension pdf, it proposes Relatório.pdf in the home folder.
    SaveDialog1->title = title;
    SaveDialog1->filter = filter;
    SaveDialog1->defaultExtension = extension;
    SaveDialog1->fileName = QDir(QDir::homePath()).filePath(base + QLatin1Char('.') + extension);
    if (!SaveDialog1->execute() || SaveDialog1->fileName.isEmpty())
        return QString();
    return SaveDialog1->fileName;
}

void TF_Preview::SalvarPdf1Click(QObject *)
{
    if (ppViewer1->report() == nullptr)
        return;
    const QString fileName = askFileName(QStringLiteral("Salvar como PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (fileName.isEmpty())
        return;
    // fileName is captured by value because the work may run after this method has returned. An
    // exception from savePdf skips the success message.
    ppViewer1->whenComplete([this, fileName] {
        const ui::Hourglass waiting;
        ppViewer1->savePdf(fileName);
        ui::messageDialog(QStringLiteral("Relatório exportado com sucesso"), ui::DialogType::Information, ui::DialogButton::OK);
    });
}

void TF_Preview::ExportarPlanilha1Click(QObject *)
{
    if (!offered.workbook)
        return;
    const QString fileName = askFileName(QStringLiteral("Exportar planilha"), QStringLiteral("Planilha (*.xlsx)"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;
    // A copy, so the postponed export uses the writer offered when the file name was chosen, even
    // if setExports replaces it meanwhile.
    const auto workbook = offered.workbook;
    ppViewer1->whenComplete([this, workbook, fileName] {
        const ui::Hourglass waiting;
        // Its destructor runs on each way out, including an exception from the writer, so the
        // progress text does not remain in the status line.
        struct RestoreStatus {
            TF_Preview &window;
            ~RestoreStatus() { window.ppViewer1StatusChange(window.ppViewer1); }
        } restoreStatus{*this};
        // Read inside the postponed work because the page count is not final while pages are still
        // being generated.
        const int total = ppViewer1->pageCount();
        QElapsedTimer sinceShown;
        // Limits repainting to once in about 40 ms, since the writer may report very often. The
        // timer is invalid until first started, so the first call is shown; calls 15 and 39 ms
        // later are dropped, and one at 41 ms is shown.
        const auto progress = [&](int pages) {
            if (sinceShown.isValid() && sinceShown.elapsed() < 40)
                return;
            L_Status->setCaption(QStringLiteral("Gravando a planilha… página %1 de %2").arg(pages).arg(total));
            // Paint the status, but take no click or key while the file is written.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Started after the painting, so the time that takes does not count towards the 40 ms.
            sinceShown.start();
        };
        progress(0);
        // progress refers to local variables of this block, so the writer may call it only until
        // it returns and must not keep it.
        workbook(fileName, progress);
        ui::messageDialog(QStringLiteral("Relatório exportado com sucesso"), ui::DialogType::Information, ui::DialogButton::OK);
    });
}
