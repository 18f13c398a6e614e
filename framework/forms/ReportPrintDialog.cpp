/*
 * Gives the report engine a callback for its printer settings: a dialog opens on the engine's
 * current printer, and the choices reach the engine's QPrinter only when the user accepts.
 */
#include "framework/forms/ReportPrintDialog.h"

#include "platform/report/Devices.h"
#include "platform/ui/PrintDialog.h"

#include <QPrinter>

void useToolkitPrintDialog()
{
    report::setPrintDialog([](QPrinter &printer) {
        ui::PrintDialog dialog(QStringLiteral("ppPrintDialog"), nullptr);
        dialog.setPageRangeEnabled(true);
        dialog.printer().setPrinterName(printer.printerName());
        if (!dialog.execute())
            return false;
        const QPrinter &chosen = dialog.printer();
        // A chosen output file takes precedence, and the printer name then stays as it was.
        if (!chosen.outputFileName().isEmpty())
            printer.setOutputFileName(chosen.outputFileName());
        else
            printer.setPrinterName(chosen.printerName());
        printer.setCopyCount(chosen.copyCount());
        if (chosen.printRange() == QPrinter::PageRange)
            printer.setFromTo(chosen.fromPage(), chosen.toPage());
        return true;
    });
}
