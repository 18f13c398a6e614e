#pragma once
#include <QObject>
#include <QPrinter>

namespace ui {

// The system print dialog: chooses a printer and its settings. With the page range option the
// user may also give pages to print.
class PrintDialog : public QObject {
    Q_OBJECT
public:
    PrintDialog(const QString &name, QObject *parent);

    void setPageRangeEnabled(bool on) { pageRange = on; }
    bool pageRangeEnabled() const { return pageRange; }
    QPrinter &printer() { return chosen; }

    // Shows the dialog modally; true when the user confirmed. With a system dialog answerer of the
    // dialog seam installed, the answerer decides and no window opens.
    bool execute();

private:
    QPrinter chosen;
    bool pageRange = false;
};

// The system dialog for choosing a file to write.
class SaveDialog : public QObject {
    Q_OBJECT
public:
    SaveDialog(const QString &name, QObject *parent);

    QString title;
    QString filter;            // "Planilha (*.xlsx)" style, several joined by ";;"
    QString defaultExtension;  // without the dot; added when the chosen name has none
    QString fileName;          // the proposal before, the choice after execute()

    // Shows the dialog modally; true when the user chose a file (then in fileName). With a system
    // dialog answerer of the dialog seam installed, the answerer decides and no window opens.
    bool execute();
};

} // namespace ui
