#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sys/stat.h>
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

struct WorkbookHandle {
    lxw_workbook *book = nullptr;
    ~WorkbookHandle()
    {
        // A workbook that was not closed still owns its memory; closing writes (and then the
        // temporary file is removed by its owner).
        if (book != nullptr)
            workbook_close(book);
    }
};

lxw_format *dateFormat(lxw_workbook *book, const char *pattern)
{
    lxw_format *format = workbook_add_format(book);
    format_set_num_format(format, pattern);
    return format;
}

// "$A$1" for row 0, column 0.
QString cellReference(int row, int column)
{
    QString letters;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return QStringLiteral("$%1$%2").arg(letters).arg(row + 1);
}

void writeChart(lxw_workbook *book, lxw_worksheet *target, const Worksheet &sheet, const ColumnLineChart &layout)
{
    // Ranges as formulas with the sheet name always quoted: a name such as "1001" must be quoted
    // for a spreadsheet application to read the reference.
    QString quoted = sheet.name();
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    auto range = [&](int column) {
        return (QLatin1Char('=') + quoted + QLatin1Char('!') + cellReference(layout.firstRow, column) + QLatin1Char(':')
                + cellReference(layout.lastRow, column))
            .toUtf8();
    };
    lxw_chart *columns = workbook_add_chart(book, LXW_CHART_COLUMN);
    auto addSeries = [&](lxw_chart *chart, int valueColumn, const QString &title) {
        lxw_chart_series *series = chart_add_series(chart, range(layout.categoryColumn).constData(), range(valueColumn).constData());
        chart_series_set_name(series, title.toUtf8().constData());
        return series;
    };
    lxw_chart_series *bars = addSeries(columns, layout.columnSeriesColumn, layout.columnSeriesTitle);
    lxw_chart_fill fill{};
    fill.color = layout.columnColour;
    chart_series_set_fill(bars, &fill);

    lxw_chart *line = workbook_add_chart(book, LXW_CHART_LINE);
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
    worksheet_insert_chart_opt(target, lxw_row_t(layout.anchorRow), lxw_col_t(layout.anchorColumn), columns, &options);
    // The default chart is 288 pixels high, 15 default rows of 20 pixels (less one pixel each).
    const int rowsPerChart = int(std::ceil(15.0 * layout.heightScale)) + 1;
    worksheet_insert_chart_opt(target, lxw_row_t(layout.anchorRow + rowsPerChart), lxw_col_t(layout.anchorColumn), line, &options);
}

// The workbook's formats, one per number format text, made as cells ask for them.
class Formats {
public:
    explicit Formats(lxw_workbook *book) : book(book) {}
    lxw_format *number(const QString &pattern)
    {
        if (pattern.isEmpty())
            return nullptr;
        lxw_format *&format = made[pattern];
        if (format == nullptr) {
            format = workbook_add_format(book);
            format_set_num_format(format, pattern.toUtf8().constData());
        }
        return format;
    }

private:
    lxw_workbook *book;
    std::map<QString, lxw_format *> made;
};

void writeSheet(lxw_workbook *book, const Worksheet &sheet, lxw_format *date, lxw_format *dateTime, Formats &formats)
{
    lxw_worksheet *target = workbook_add_worksheet(book, sheet.name().toUtf8().constData());
    if (target == nullptr)
        fail(QStringLiteral("Não foi possível criar a planilha \"%1\"").arg(sheet.name()));
    for (const auto &[position, cell] : sheet.cells()) {
        const auto row = lxw_row_t(position.first);
        const auto column = lxw_col_t(position.second);
        switch (cell.kind) {
        case Cell::Kind::Number:
        case Cell::Kind::Integer:
            worksheet_write_number(target, row, column, cell.number, formats.number(cell.numberFormat));
            break;
        case Cell::Kind::DateTime:
            worksheet_write_number(target, row, column, cell.number, cell.number == std::floor(cell.number) ? date : dateTime);
            break;
        case Cell::Kind::Text:
            worksheet_write_string(target, row, column, cell.text.toUtf8().constData(), nullptr);
            break;
        }
    }
    for (const auto &[column, width] : sheet.columnWidths())
        worksheet_set_column(target, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    if (sheet.frozenRows() > 0)
        worksheet_freeze_panes(target, lxw_row_t(sheet.frozenRows()), 0);
    for (const ColumnLineChart &chart : sheet.charts())
        writeChart(book, target, sheet, chart);
}

} // namespace

void Workbook::save(const QString &path) const
{
    checkNames(sheetList, path);
    const QFileInfo target(path);
    // Written beside the target under a temporary name and renamed over it once complete, so that
    // a failure leaves neither a partial file nor a damaged earlier one.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, temporary.errorString()));
    temporary.close();
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());

    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char *>(folder.constData());
    WorkbookHandle handle;
    handle.book = workbook_new_opt(temporaryName.constData(), &options);
    if (handle.book == nullptr)
        fail(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    lxw_format *date = dateFormat(handle.book, "dd/mm/yyyy");
    lxw_format *dateTime = dateFormat(handle.book, "dd/mm/yyyy hh:mm:ss");
    Formats formats(handle.book);
    for (const Worksheet &each : sheetList)
        writeSheet(handle.book, each, date, dateTime, formats);
    const lxw_error result = workbook_close(handle.book);
    handle.book = nullptr;
    if (result != LXW_NO_ERROR)
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, QString::fromUtf8(lxw_strerror(result))));
    // The temporary file is private to its owner; the workbook gets the permissions of the file it
    // replaces, or those a new file gets under the process's file creation mask.
    mode_t mode = 0666;
    struct stat existing {};
    if (::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::chmod(temporaryName.constData(), mode);
    if (std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        fail(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    temporary.setAutoRemove(false);
}

} // namespace sheet
