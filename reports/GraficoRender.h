#pragma once
#include <QString>

#include <functional>

// The filters of a scripted run of the stock follow-up chart.
struct GraficoFilters {
    int company = 1;
    int warehouse = 0;
    int family = 0;
    int material = 0;
    QString from; // DD/MM/YYYY
    QString to;
    bool projection = false; // the projection on; off leaves it as the module's settings say
};

// What a scripted run wrote.
struct GraficoOutput {
    int pages = 0;     // PDF pages (0 without a PDF file)
    int materials = 0; // materials in the workbook (0 without a workbook file)
};

// How far a scripted run is: pages laid out so far, and materials in all (the report gives each
// its page), 0 while the driver query has not counted them.
using GraficoProgress = std::function<void(int pages, int materials)>;

// Fills a hidden report form with filters as a user does (each code is typed and its field left,
// so the name labels and the material check run) and runs the report once: into the PDF file
// pdfFile when it is not empty, and into the workbook xlsxFile (see graficoWorkbook) when that is
// not empty, both from the same run of the report's statements. A refused filter has shown its own
// message (through the toolkit's message dialog) and ends in ui::SilentAbort; filters that no
// material meets show "Nenhum material atende aos filtros escolhidos." and end in RelatorioVazio
// (a ui::SilentAbort) with no file written; other failures throw
// (a PDF or workbook file is then not left half written, and an earlier file at its path is kept
// whole). progress, when given, is told after each page.
GraficoOutput renderGraficoAcompanhamentoEstoque(const GraficoFilters &filters, const QString &pdfFile, const QString &xlsxFile = QString(),
                                                 const GraficoProgress &progress = {});

class TF_Rel_GraficoAcompanhamentoEstoque;

// Writes the workbook of the form's filters as they stand (see graficoWorkbook) into xlsxFile, from
// a run of the report's statements that draws no page: the same checks as a run to a device, and
// the report's pageWritten told of each page laid out. Returns the number of materials. Filters
// that no material meets end in RelatorioVazio and write no file; a failure of the file leaves an
// earlier file at its path whole.
int gravarPlanilhaGrafico(TF_Rel_GraficoAcompanhamentoEstoque &form, const QString &xlsxFile);
