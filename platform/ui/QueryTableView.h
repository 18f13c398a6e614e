#pragma once
#include "platform/ui/Control.h"
#include "platform/ui/QueryTableModel.h"

#include <QTableView>
#include <functional>

namespace ui {

// A table view over a QueryTableModel whose current row and the query's cursor follow each other
// both ways, with a double-click handler (run through Application::invoke). The grids over a query
// (DataGrid, TableGrid) are built on it.
class QueryTableView : public Control<QTableView> {
    Q_OBJECT
public:
    std::function<void()> onDblClick;

    // The text an empty grid shows: the component pack's built-in text, or the translation
    // file's when the localizer is active.
    static QString emptyText();

protected:
    void paintEvent(QPaintEvent *event) override;

    QueryTableView(const QString &name, QWidget *parent);

    // Shows model (which must outlive the view) and ties the view's current row to the query's
    // cursor both ways: a move of either moves the other, and a move made because the other moved
    // is not sent back. Call once, from the constructor.
    void followQuery(QueryTableModel &model);
    // Makes index current without moving the query's cursor to it: the cursor is there already.
    void setCurrentIndexFromQuery(const QModelIndex &index);

private:
    bool followingQuery = false;
};

} // namespace ui
