/*
 * Runs the system's print and save dialogs behind one flow: an answerer from the dialog seam
 * decides if installed, otherwise a modal Qt dialog opens over the active window. The choices stay
 * in the object, printer settings in chosen and the path in fileName.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/ui/DialogSeam.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>

namespace ui {

PrintDialog::PrintDialog(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

bool PrintDialog::execute()
{
    if (const auto &answerer = DialogSeam::systemDialogAnswerer())
        return answerer(*this);
    // The dialog edits chosen through this pointer, so printer() returns the new settings and the
    // next call starts from them.
    QPrintDialog dialog(&chosen, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageRange);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true); // a PDF file, also where no printer is
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

SaveDialog::SaveDialog(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

bool SaveDialog::execute()
{
    if (const auto &answerer = DialogSeam::systemDialogAnswerer())
        return answerer(*this);
    QFileDialog dialog(QApplication::activeWindow(), title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExtension);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Reached only after acceptance, so a cancel leaves the proposal untouched.
    fileName = dialog.selectedFiles().first();
    return true;
}

} // namespace ui
