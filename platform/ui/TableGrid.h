#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Control.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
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
class TableGridModel : public QAbstractTableModel, public db::QueryListener {
    Q_OBJECT
public:
    explicit TableGridModel(QObject *parent = nullptr);
    ~TableGridModel() override;

    void setQuery(db::Query *query);
    db::Query *query() const { return source; }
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    std::function<void(int row)> onCurrentRowChanged;

private:
    void queryOpened() override;
    void queryClosed() override;
    void rowsFetched(int firstRow, int lastRow) override;
    void rowEdited(int row) override;
    void currentRowChanged(int row) override;
    void reload();

    db::Query *source = nullptr;
    std::vector<TableGridColumn> gridColumns;
    std::vector<int> boundFields;
    int rows = 0;
    int currentRow = -1;
};

// A grid of a fixed set of columns over a db::Query, each bound to a field by name, with hideable
// columns, a check box column, cell colours decided by a handler, automatic or content-fitted column
// widths, the query's cursor following the current row both ways, and a double-click handler (run
// through Application::invoke).
class TableGrid : public Control<QTableView> {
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
    std::function<void()> onDblClick;

private:
    TableGridModel gridModel;
    bool autoWidthOn = true;
    bool followingQuery = false;
};

} // namespace ui
