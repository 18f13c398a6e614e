#pragma once
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/QueryTableView.h"

#include <QColor>
#include <functional>
#include <vector>

namespace ui {

// A column of a table grid: a fixed place in the grid bound to a field of the query by name.
struct TableGridColumn {
    QString name;             // the column's component name
    QString fieldName;        // the bound field (compared without regard to case); empty: unbound
    QString caption;          // the title; the bound field's name when empty and titleFromField
    bool titleFromField = true;
    bool visible = true;
    bool checkBox = false;    // shows a check box that stores "1" when checked and "0" when not
    int widthPixels = 64;
    int minWidthPixels = 0;
};

// The table model behind a TableGrid: the grid's own columns in their fixed order, each showing the
// field it is bound to, rows as the query fetches them (more only when the view asks), the colours
// of every cell from a handler. Checking a check box edits the row locally (Query::edit/post): the
// change never reaches the server.
class TableGridModel : public QueryTableModel {
    Q_OBJECT
public:
    explicit TableGridModel(QObject *parent = nullptr);

    std::vector<TableGridColumn> &columns() { return gridColumns; }
    const std::vector<TableGridColumn> &columns() const { return gridColumns; }
    // Replaces the columns; the views start over.
    void setColumns(std::vector<TableGridColumn> columns);
    // Re-reads which field each column shows; call after changing a column's fieldName.
    void rebind();
    // The query field index bound to column, or -1.
    int fieldIndex(int column) const;

    // Decides the text and background colour of a cell before it is drawn; row is the query's row,
    // focused tells whether it is the current row. Leaves the colours as they come for the defaults.
    std::function<void(int row, int column, bool focused, QColor &text, QColor &background)> onCustomDrawCell;

    // The grid's columns, shown or not.
    int columnCount(const QModelIndex &parent = {}) const override;
    // The bound field's value as text (nothing in a check box column), a check box's state, the
    // alignment and the colours from onCustomDrawCell.
    QVariant data(const QModelIndex &index, int role) const override;
    // Checks or unchecks a check box column's cell by a local edit of its row; false for any other
    // cell or role, or when the row or the bound field is missing.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Every cell is enabled and selectable; a check box column's cells are also checkable.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A column's caption, or the bound field's display label when the title comes from the field.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reloaded() override;
    void currentRowMoved(int previous, int row) override;

    std::vector<TableGridColumn> gridColumns;
    std::vector<int> boundFields;
};

// A grid of a fixed set of columns over a db::Query, each bound to a field by name, with hideable
// columns, a check box column, cell colours decided by a handler, automatic or content-fitted column
// widths, the query's cursor following the current row both ways, and a double-click handler (run
// through Application::invoke).
class TableGrid : public QueryTableView {
    Q_OBJECT
public:
    TableGrid(const QString &name, QWidget *parent);

    void setQuery(db::Query *query) { gridModel.setQuery(query); }
    db::Query *query() const { return gridModel.query(); }
    // Sets the columns; the query's fields are bound by name whenever the query opens.
    void setColumns(std::vector<TableGridColumn> columns);
    int columnCount() const { return int(gridModel.columns().size()); }
    TableGridColumn &column(int index) { return gridModel.columns()[size_t(index)]; }
    int columnIndex(const QString &name) const;
    // Applies changes made through column(): bindings, titles, visibility and widths.
    void applyColumns();
    // On: the shown columns share the grid's width. Off: each keeps its own width.
    void setAutoWidth(bool on);
    bool autoWidth() const { return autoWidthOn; }
    // Fits every shown column's width to its title and the rows fetched so far.
    void fitColumnsToContents();

    TableGridModel &model() { return gridModel; }

private:
    TableGridModel gridModel;
    bool autoWidthOn = true;
};

} // namespace ui
