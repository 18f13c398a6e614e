#include "platform/sheet/Workbook.h"

#include "platform/sheet/ErrorOutputCapture.h"
#include "platform/storage/AsideFile.h"
#include "platform/storage/StorageFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <set>
#include <xlsxwriter.h>

namespace sheet {

void Worksheet::writeNumber(int row, int column, double value, const QString &numberFormat)
{
    content[{row, column}] = Cell{Cell::Kind::Number, value, {}, numberFormat};
}

void Worksheet::writeInteger(int row, int column, qint64 value)
{
    content[{row, column}] = Cell{Cell::Kind::Integer, double(value), {}, {}};
}

void Worksheet::writeDateTime(int row, int column, double days)
{
    content[{row, column}] = Cell{Cell::Kind::DateTime, days, {}, {}};
}

void Worksheet::writeText(int row, int column, const QString &value)
{
    if (value.isEmpty())
        content.erase({row, column});
    else
        content[{row, column}] = Cell{Cell::Kind::Text, 0, value, {}};
}

const Cell *Worksheet::cell(int row, int column) const
{
    const auto found = content.find({row, column});
    return found == content.end() ? nullptr : &found->second;
}

void Worksheet::clear()
{
    content.clear();
    widths.clear();
    frozen = 0;
    chartList.clear();
    page = PageSetup();
}

double Worksheet::columnWidth(int column) const
{
    const auto found = widths.find(column);
    return found == widths.end() ? defaultColumnWidth : found->second;
}

Workbook::Workbook()
{
    addSheet();
}

Worksheet &Workbook::addSheet(const QString &name)
{
    sheetList.emplace_back(name.isEmpty() ? QStringLiteral("Sheet%1").arg(sheetList.size() + 1) : name);
    return sheetList.back();
}

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw Error(message.toUtf8().toStdString());
}

// A count as the messages show it: "1.048.576".
QString counted(qint64 number)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(number);
}

void checkNames(const std::deque<Worksheet> &sheets, const QString &path)
{
    std::set<QString> seen;
    for (const Worksheet &each : sheets) {
        const QString &name = each.name();
        static const QString forbidden = QStringLiteral("[]:*?/\\");
        bool bad = name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''));
        for (const QChar character : name)
            bad = bad || forbidden.contains(character);
        if (bad)
            fail(QStringLiteral("Nome de planilha inválido \"%1\" ao gravar %2").arg(name, path));
        if (!seen.insert(name.toCaseFolded()).second)
            fail(QStringLiteral("Nome de planilha repetido \"%1\" ao gravar %2").arg(name, path));
    }
}

// The spreadsheet column name of a column counted from 0: "A", "Z", "AA".
QString columnName(int column)
{
    QString letters;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

// "$A$1" for row 0, column 0.
QString cellReference(int row, int column)
{
    return QStringLiteral("$%1$%2").arg(columnName(column)).arg(row + 1);
}

// Writes one sheet through the writer's library, checking every position against the file
// format's limits first and every call's outcome after; any failure throws Error naming the
// sheet, the place and the limit or the library's complaint.
class SheetWriter {
public:
    SheetWriter(lxw_workbook *book, const Worksheet &sheet, const QString &path) : book(book), sheet(sheet), path(path) {}

    // The place (row, column) must lie inside the sheet; what names it in a message.
    void checkPlace(int row, int column, const QString &what) const
    {
        if (row < 0 || column < 0)
            fail(QStringLiteral("Posição inválida (linha %1, coluna %2) %3 na planilha \"%4\" ao gravar %5")
                     .arg(row + 1)
                     .arg(column + 1)
                     .arg(what, sheet.name(), path));
        if (row >= Worksheet::maxRows)
            fail(QStringLiteral("A planilha \"%1\" passa do limite de %2 linhas por planilha: %3 na linha %4, ao gravar %5")
                     .arg(sheet.name(), counted(Worksheet::maxRows), what, counted(qint64(row) + 1), path));
        if (column >= Worksheet::maxColumns)
            fail(QStringLiteral("A planilha \"%1\" passa do limite de %2 colunas por planilha: %3 na coluna %4, ao gravar %5")
                     .arg(sheet.name(), counted(Worksheet::maxColumns), what, counted(qint64(column) + 1), path));
    }

    // A library call's outcome; what names the thing written.
    void check(lxw_error result, const QString &what) const
    {
        if (result == LXW_NO_ERROR)
            return;
        QString reason;
        switch (result) {
        case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
            reason = QStringLiteral("passa do limite de %1 linhas ou %2 colunas por planilha")
                         .arg(counted(Worksheet::maxRows), counted(Worksheet::maxColumns));
            break;
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            reason = QStringLiteral("passa do limite de %1 caracteres por célula").arg(counted(Worksheet::maxTextLength));
            break;
        case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
            reason = QStringLiteral("passa do limite de 255 caracteres");
            break;
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            reason = QStringLiteral("não há memória suficiente");
            break;
        default:
            reason = QStringLiteral("foi recusado pela biblioteca de planilhas (%1)").arg(QString::fromUtf8(lxw_strerror(result)));
            break;
        }
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2 na planilha \"%3\" %4.").arg(path, what, sheet.name(), reason));
    }

    void write(lxw_format *date, lxw_format *dateTime, std::map<QString, lxw_format *> &numberFormats)
    {
        target = workbook_add_worksheet(book, sheet.name().toUtf8().constData());
        if (target == nullptr)
            fail(QStringLiteral("Não foi possível criar a planilha \"%1\" ao gravar %2").arg(sheet.name(), path));
        for (const auto &[position, cell] : sheet.cells())
            writeCell(position.first, position.second, cell, date, dateTime, numberFormats);
        for (const auto &[column, width] : sheet.columnWidths()) {
            checkPlace(0, column, QStringLiteral("a largura de coluna"));
            check(worksheet_set_column(target, lxw_col_t(column), lxw_col_t(column), width, nullptr), QStringLiteral("a largura de coluna"));
        }
        if (sheet.frozenRows() > 0) {
            checkPlace(sheet.frozenRows(), 0, QStringLiteral("o painel congelado"));
            worksheet_freeze_panes(target, lxw_row_t(sheet.frozenRows()), 0);
        }
        for (const ColumnLineChart &chart : sheet.charts())
            writeChart(chart);
        writePageSetup();
    }

private:
    static QString cellName(int row, int column) { return QStringLiteral("a célula %1%2").arg(columnName(column)).arg(row + 1); }

    lxw_format *numberFormat(const QString &pattern, std::map<QString, lxw_format *> &made)
    {
        if (pattern.isEmpty())
            return nullptr;
        lxw_format *&format = made[pattern];
        if (format == nullptr) {
            format = workbook_add_format(book);
            if (format == nullptr)
                check(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("o formato de número"));
            format_set_num_format(format, pattern.toUtf8().constData());
        }
        return format;
    }

    void writeCell(int row, int column, const Cell &cell, lxw_format *date, lxw_format *dateTime, std::map<QString, lxw_format *> &made)
    {
        checkPlace(row, column, QStringLiteral("uma célula"));
        const auto at = lxw_row_t(row);
        const auto on = lxw_col_t(column);
        switch (cell.kind) {
        case Cell::Kind::Number:
        case Cell::Kind::Integer:
        case Cell::Kind::DateTime:
            // A spreadsheet cannot hold "not a number" or an infinity: the file would be damaged.
            if (!std::isfinite(cell.number))
                fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2 na planilha \"%3\" não tem um número válido.")
                         .arg(path, cellName(row, column), sheet.name()));
            break;
        case Cell::Kind::Text:
            if (cell.text.size() > Worksheet::maxTextLength)
                fail(QStringLiteral("Não foi possível gravar o arquivo %1: o texto da célula %2%3 na planilha \"%4\" tem %5 caracteres e "
                                    "passa do limite de %6 caracteres por célula.")
                         .arg(path, columnName(column))
                         .arg(row + 1)
                         .arg(sheet.name(), counted(cell.text.size()), counted(Worksheet::maxTextLength)));
            break;
        }
        lxw_error result = LXW_NO_ERROR;
        switch (cell.kind) {
        case Cell::Kind::Number:
        case Cell::Kind::Integer:
            result = worksheet_write_number(target, at, on, cell.number, numberFormat(cell.numberFormat, made));
            break;
        case Cell::Kind::DateTime:
            result = worksheet_write_number(target, at, on, cell.number, cell.number == std::floor(cell.number) ? date : dateTime);
            break;
        case Cell::Kind::Text:
            result = worksheet_write_string(target, at, on, cell.text.toUtf8().constData(), nullptr);
            break;
        }
        check(result, cellName(row, column));
    }

    // The line chart stands this many default rows under the column chart's anchor.
    static int rowsPerChart(const ColumnLineChart &layout)
    {
        // The default chart is 288 pixels high, 15 default rows of 20 pixels (less one pixel each).
        return int(std::ceil(15.0 * layout.heightScale)) + 1;
    }

    void writeChart(const ColumnLineChart &layout)
    {
        const QString what = QStringLiteral("o gráfico");
        std::vector<int> columnsUsed{layout.categoryColumn, layout.columnSeriesColumn, layout.lineSeriesColumn};
        if (layout.projectionSeriesColumn >= 0)
            columnsUsed.push_back(layout.projectionSeriesColumn);
        for (const ColumnLineChart::Level &level : layout.levels)
            columnsUsed.push_back(level.column);
        for (const int column : columnsUsed) {
            checkPlace(layout.firstRow, column, what);
            checkPlace(layout.lastRow, column, what);
        }
        checkPlace(layout.anchorRow, layout.anchorColumn, what);
        checkPlace(layout.anchorRow + rowsPerChart(layout), layout.anchorColumn, what);

        // Ranges as formulas with the sheet name always quoted: a name such as "1001" must be
        // quoted for a spreadsheet application to read the reference.
        QString quoted = sheet.name();
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
        auto range = [&](int column) {
            return (QLatin1Char('=') + quoted + QLatin1Char('!') + cellReference(layout.firstRow, column) + QLatin1Char(':')
                    + cellReference(layout.lastRow, column))
                .toUtf8();
        };
        auto newChart = [&](uint8_t type) {
            lxw_chart *chart = workbook_add_chart(book, type);
            if (chart == nullptr)
                check(LXW_ERROR_MEMORY_MALLOC_FAILED, what);
            return chart;
        };
        auto addSeries = [&](lxw_chart *chart, int valueColumn, const QString &title) {
            lxw_chart_series *series = chart_add_series(chart, range(layout.categoryColumn).constData(), range(valueColumn).constData());
            if (series == nullptr)
                check(LXW_ERROR_MEMORY_MALLOC_FAILED, what);
            chart_series_set_name(series, title.toUtf8().constData());
            return series;
        };
        lxw_chart *columns = newChart(LXW_CHART_COLUMN);
        lxw_chart_series *bars = addSeries(columns, layout.columnSeriesColumn, layout.columnSeriesTitle);
        lxw_chart_fill fill{};
        fill.color = layout.columnColour;
        chart_series_set_fill(bars, &fill);
        if (layout.projectionSeriesColumn >= 0) {
            // In the same places as the real columns: each row has a value in one of the two.
            lxw_chart_series *projected = addSeries(columns, layout.projectionSeriesColumn, layout.projectionSeriesTitle);
            lxw_chart_pattern pattern{};
            pattern.type = LXW_CHART_PATTERN_WIDE_UPWARD_DIAGONAL;
            pattern.fg_color = layout.columnColour;
            pattern.bg_color = 0xFFFFFF;
            chart_series_set_pattern(projected, &pattern);
            lxw_chart_line outline{};
            outline.color = layout.columnColour;
            chart_series_set_line(projected, &outline);
            chart_set_series_overlap(columns, 100);
        }

        lxw_chart *line = newChart(LXW_CHART_LINE);
        lxw_chart_series *consumption = addSeries(line, layout.lineSeriesColumn, layout.lineSeriesTitle);
        lxw_chart_line stroke{};
        stroke.color = layout.lineColour;
        stroke.width = 2;
        chart_series_set_line(consumption, &stroke);
        chart_series_set_marker_type(consumption, LXW_CHART_MARKER_CIRCLE);
        chart_series_set_marker_size(consumption, 5);
        lxw_chart_fill markerFill{};
        markerFill.color = layout.lineColour;
        chart_series_set_marker_fill(consumption, &markerFill);
        chart_series_set_marker_line(consumption, &stroke);
        for (const ColumnLineChart::Level &level : layout.levels) {
            lxw_chart_series *levelSeries = addSeries(line, level.column, level.title);
            lxw_chart_line dashed{};
            dashed.color = level.colour;
            dashed.width = 1.5;
            dashed.dash_type = LXW_CHART_LINE_DASH_DASH;
            chart_series_set_line(levelSeries, &dashed);
            chart_series_set_marker_type(levelSeries, LXW_CHART_MARKER_NONE);
        }
        // This writer's library cannot combine two chart types in one plot area: the line chart
        // stands right under the column chart, on the same categories, with the same titles.
        for (lxw_chart *chart : {columns, line}) {
            if (!layout.chartTitle.isEmpty())
                chart_title_set_name(chart, layout.chartTitle.toUtf8().constData());
            else
                chart_title_off(chart);
            chart_axis_set_name(chart->x_axis, layout.categoryAxisTitle.toUtf8().constData());
            chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        }

        lxw_chart_options options{};
        options.x_scale = layout.widthScale;
        options.y_scale = layout.heightScale;
        check(worksheet_insert_chart_opt(target, lxw_row_t(layout.anchorRow), lxw_col_t(layout.anchorColumn), columns, &options), what);
        check(worksheet_insert_chart_opt(target, lxw_row_t(layout.anchorRow + rowsPerChart(layout)), lxw_col_t(layout.anchorColumn), line,
                                         &options),
              what);
    }

    void writePageSetup()
    {
        const PageSetup &page = sheet.pageSetup();
        if (page.landscape)
            worksheet_set_landscape(target);
        if (page.a4Paper)
            worksheet_set_paper(target, 9);
        // No print area is written: the applications print the cells and the charts over them
        // without one, and this library writes a sheet named by a number unquoted in it ("1001!"),
        // which is not a valid reference.
        if (page.pagesWide > 0 || page.pagesTall > 0)
            worksheet_fit_to_pages(target, uint16_t(std::clamp(page.pagesWide, 0, 32767)), uint16_t(std::clamp(page.pagesTall, 0, 32767)));
        if (!page.header.isEmpty()) {
            // "&C" centres what follows; a literal "&" is written twice.
            constexpr int headerLimit = 255;
            QString text = page.header;
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QString header = QStringLiteral("&C") + text;
            if (header.size() > headerLimit) {
                header.truncate(headerLimit);
                if (header.endsWith(QLatin1Char('&')) && !header.endsWith(QStringLiteral("&&")))
                    header.chop(1); // half of a doubled "&" would start a control code
                if (header.back().isHighSurrogate())
                    header.chop(1);
            }
            check(worksheet_set_header(target, header.toUtf8().constData()), QStringLiteral("o cabeçalho da página"));
        }
    }

    lxw_workbook *book;
    const Worksheet &sheet;
    const QString &path;
    lxw_worksheet *target = nullptr;
};

// A workbook abandoned before it was closed: its memory is released without writing the file.
struct WorkbookHandle {
    lxw_workbook *book = nullptr;
    ~WorkbookHandle()
    {
        if (book != nullptr)
            lxw_workbook_free(book);
    }
};

lxw_format *dateFormat(lxw_workbook *book, const char *pattern)
{
    lxw_format *format = workbook_add_format(book);
    if (format != nullptr)
        format_set_num_format(format, pattern);
    return format;
}

} // namespace

void Workbook::save(const QString &path) const
{
    checkNames(sheetList, path);
    const QString folder = QFileInfo(path).absolutePath();
    try {
        // Written beside the target under a temporary name and renamed over it once complete, so
        // that a failure leaves neither a partial file nor a damaged earlier one.
        storage::AsideFile temporary(path);
        lxw_workbook_options options{};
        options.constant_memory = LXW_FALSE;
        const QByteArray scratch = QFile::encodeName(QDir::tempPath());
        options.tmpdir = const_cast<char *>(scratch.constData());
        WorkbookHandle handle;
        handle.book = workbook_new_opt(temporary.temporaryName().constData(), &options);
        if (handle.book == nullptr)
            fail(QStringLiteral("Não foi possível gravar o arquivo %1: não há memória suficiente.").arg(path));
        lxw_format *date = dateFormat(handle.book, "dd/mm/yyyy");
        lxw_format *dateTime = dateFormat(handle.book, "dd/mm/yyyy hh:mm:ss");
        std::map<QString, lxw_format *> numberFormats;
        for (const Worksheet &each : sheetList)
            SheetWriter(handle.book, each, path).write(date, dateTime, numberFormats);
        // The library tells what went wrong on the process's standard error, in English: kept out
        // of the user's terminal, it becomes the detail of our own words.
        ErrorOutputCapture libraryOutput;
        errno = 0;
        const lxw_error result = workbook_close(handle.book);
        const int closeError = errno;
        handle.book = nullptr;
        // The library names the file it wrote, which the user never chose: the detail names theirs.
        const QString detail = libraryOutput.finish().replace(QFile::decodeName(temporary.temporaryName()), path);
        if (result != LXW_NO_ERROR) {
            const QString told = detail.isEmpty() ? QString() : QStringLiteral(" Detalhe da biblioteca de planilhas: %1").arg(detail);
            // The library leaves the system's reason in errno when a file operation failed.
            if (closeError != 0)
                fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2.%3")
                         .arg(path, storage::failureReason(closeError, folder), told));
            fail(QStringLiteral("Não foi possível gravar o arquivo %1: a biblioteca de planilhas falhou (%2).%3")
                     .arg(path, QString::fromUtf8(lxw_strerror(result)), told));
        }
        temporary.commit();
    } catch (const storage::WriteFailure &failure) {
        throw Error(failure.what());
    }
}

} // namespace sheet
