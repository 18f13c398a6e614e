#pragma once
#include "platform/ui/QueryModel.h"
#include "platform/ui/QueryTableView.h"

namespace ui {

class DataGrid;

// A column of a data grid as handlers see it.
struct GridColumn {
    DataGrid *grid = nullptr;
    int index = -1;        // among all the query's fields, from 0
    QString fieldName;
    QString title;
};

// A read-only grid over a db::Query: column titles from the fields' display labels, hideable
// columns, a selected column, the current row following the query's cursor both ways, title click
// and double click handlers (run through Application::invoke).
class DataGrid : public QueryTableView {
    Q_OBJECT
public:
    DataGrid(const QString &name, QWidget *parent);

    void setQuery(db::Query *query);
    db::Query *query() const { return queryModel.query(); }

    int columnCount() const { return queryModel.columnCount(); }
    GridColumn column(int index);
    void setColumnVisible(int index, bool visible);
    bool columnVisible(int index) const { return !isColumnHidden(index); }
    // The number of columns shown.
    int fieldCount() const;
    // The selected column, counted among the shown columns from 0; -1 when none is shown.
    int selectedIndex() const;
    void setSelectedIndex(int shownIndex);

    std::function<void(const GridColumn &column)> onTitleClick;

private:
    int logicalColumn(int shownIndex) const;
    QueryModel queryModel;
};

} // namespace ui
