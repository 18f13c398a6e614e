#pragma once
#include <QString>

// The filters of a scripted run of the stock follow-up chart.
struct GraficoFilters {
    int company = 1;
    int warehouse = 0;
    int family = 0;
    int material = 0;
    QString from; // DD/MM/YYYY
    QString to;
};

// Fills a hidden report form with filters as a user does (each code is
// typed and its field left, so the name labels and the material check run) and writes the report
// into the PDF file pdfFile. Returns the number of pages. A refused filter has shown its own
// message (through the toolkit's message dialog) and ends in ui::SilentAbort; other failures throw.
int renderGraficoAcompanhamentoEstoque(const GraficoFilters &filters, const QString &pdfFile);
