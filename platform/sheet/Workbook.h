#pragma once
#include <QString>

#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

namespace sheet {

// A failure to write a workbook; what() is a Portuguese message (UTF-8).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// One cell's content. A date-time is a count of days since 30/12/1899 with the time of day as the
// fraction, written as a number with a date format so that spreadsheet applications show a date.
struct Cell {
    enum class Kind { Number, Integer, DateTime, Text };
    Kind kind = Kind::Text;
    double number = 0; // Number, Integer (whole), DateTime (days)
    QString text;      // Text
    QString numberFormat; // Number: a format such as "#,##0.000"; empty for the general one
};

// One column series and one line series over the same categories, all read from one sheet's
// cells (rows and columns from 0, inclusive ranges), placed with the top left corner on a cell.
// The writer's library cannot put two chart types in one plot area: the file holds a column chart
// there and a line chart right under it, with the same titles and category axis.
struct ColumnLineChart {
    int firstRow = 0, lastRow = 0;
    int categoryColumn = 0;
    int columnSeriesColumn = 1;
    int lineSeriesColumn = 2;
    QString columnSeriesTitle;
    QString lineSeriesTitle;
    QString categoryAxisTitle;
    QString chartTitle;
    unsigned columnColour = 0x8080FF; // 0xRRGGBB
    unsigned lineColour = 0xFF0000;
    int anchorRow = 0, anchorColumn = 0;
    double widthScale = 1, heightScale = 1; // of the application's default chart size
    // Optional: a second column series in the column chart (projected values), drawn in the same
    // places as the first and hatched in the column colour; -1 for none.
    int projectionSeriesColumn = -1;
    QString projectionSeriesTitle;
    // Optional: more lines in the line chart, dashed (constant levels, one value per row).
    struct Level {
        int column = 0;
        QString title;
        unsigned colour = 0; // 0xRRGGBB
    };
    std::vector<Level> levels;
};

// How a sheet prints. The default is the spreadsheet application's own: portrait, at full size,
// no header, on the printer's paper.
struct PageSetup {
    bool landscape = false;
    // A4 paper. Otherwise the file names no paper, which readers take as Letter once any other
    // page setting is written.
    bool a4Paper = false;
    // The sheet's cells and charts scaled together to fit this many pages across and down (0: as
    // many as it takes); both 0: printed at full size.
    int pagesWide = 0;
    int pagesTall = 0;
    // Printed centred at the top of every page; empty for none. Cut to fit the file format's limit
    // of 255 characters.
    QString header;
};

// A named sheet of cells. Rows and columns count from 0.
class Worksheet {
public:
    // The width a column has until one is set, in character units.
    static constexpr double defaultColumnWidth = 8.43;
    // What a sheet of the file format holds: rows and columns per sheet, characters per text cell
    // (UTF-16 code units, as spreadsheet applications count them).
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    static constexpr int maxTextLength = 32767;

    explicit Worksheet(QString sheetName) : title(std::move(sheetName)) {}

    const QString &name() const { return title; }
    void setName(const QString &sheetName) { title = sheetName; }

    // numberFormat: a spreadsheet number format such as "#,##0.000"; empty for the general one.
    void writeNumber(int row, int column, double value, const QString &numberFormat = QString());
    void writeInteger(int row, int column, qint64 value);
    void writeDateTime(int row, int column, double days);
    // An empty text leaves the cell empty.
    void writeText(int row, int column, const QString &value);
    // The cell at row and column; nullptr when it is empty.
    const Cell *cell(int row, int column) const;
    const std::map<std::pair<int, int>, Cell> &cells() const { return content; }
    // Removes every cell, width, frozen pane, chart and page setting; keeps the name.
    void clear();

    void setColumnWidth(int column, double characters) { widths[column] = characters; }
    double columnWidth(int column) const;
    const std::map<int, double> &columnWidths() const { return widths; }

    // Keeps the first rows in view while scrolling (0: none).
    void freezeRows(int rows) { frozen = rows; }
    int frozenRows() const { return frozen; }

    void addChart(const ColumnLineChart &chart) { chartList.push_back(chart); }
    const std::vector<ColumnLineChart> &charts() const { return chartList; }

    void setPageSetup(const PageSetup &setup) { page = setup; }
    const PageSetup &pageSetup() const { return page; }

private:
    QString title;
    std::map<std::pair<int, int>, Cell> content;
    std::map<int, double> widths;
    int frozen = 0;
    std::vector<ColumnLineChart> chartList;
    PageSetup page;
};

// A workbook kept in memory: an ordered list of named sheets, written as an Office Open XML
// workbook (.xlsx) by save(). A new workbook holds one empty sheet, "Sheet1".
class Workbook {
public:
    Workbook();

    int sheetCount() const { return int(sheetList.size()); }
    // The sheet at index (from 0); the index must be below sheetCount().
    Worksheet &sheet(int index) { return sheetList.at(size_t(index)); }
    const Worksheet &sheet(int index) const { return sheetList.at(size_t(index)); }
    // Adds an empty sheet at the end (references to earlier sheets stay valid), named name or, when name is empty, "Sheet" followed by the
    // number of sheets the workbook then holds.
    Worksheet &addSheet(const QString &name = QString());

    // The file name the workbook was last given; save() does not use it.
    const QString &fileName() const { return file; }
    void setFileName(const QString &name) { file = name; }

    // Writes every sheet, in order, with its cells, widths, frozen rows, charts and page setup,
    // into the file path, creating or replacing it. The file is complete before it takes path's
    // place: a failed save leaves no partial file behind and an earlier file at path untouched. A
    // new file gets the permissions any new file gets in its folder (the process's file creation
    // mask is read by creating the file, never changed); a replaced file's permissions are kept.
    // Throws Error with a Portuguese message naming path when:
    // - a sheet name is not valid in a workbook (empty, over 31 characters, one of []:*?/\ , or
    //   the same as another's, regardless of case);
    // - a cell, width, frozen row or chart lies past the last row (maxRows) or column
    //   (maxColumns), or a text is longer than maxTextLength; the message names the limit;
    // - the file cannot be written; the message says why (a full disk, a folder without write
    //   permission, a missing folder, ...).
    void save(const QString &path) const;

private:
    std::deque<Worksheet> sheetList; // a deque keeps references to earlier sheets valid
    QString file;
};

} // namespace sheet
