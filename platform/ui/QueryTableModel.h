#pragma once
#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <functional>

namespace ui {

// A table model that follows a db::Query through its listener interface: rows as the query fetches
// them (more are fetched only when a view asks), a reset whenever the query opens or closes, a row
// repainted when it is edited, and the query's current row. Derived models decide the columns and
// what each cell shows.
class QueryTableModel : public QAbstractTableModel, public db::QueryListener {
    Q_OBJECT
public:
    explicit QueryTableModel(QObject *parent = nullptr);

    // Shows query (nullptr for none) and starts over. The model does not own it; either may die
    // first (a dead query leaves the model empty, following none).
    void setQuery(db::Query *query);
    // The query shown; nullptr when none or once it has died.
    db::Query *query() const { return listenedQuery(); }
    // Rebuilds rows and columns from the query's current state; the views start over.
    void reload();

    // The rows fetched so far; none while the query is closed.
    int rowCount(const QModelIndex &parent = {}) const override;
    // True while the open query has rows it has not fetched yet.
    bool canFetchMore(const QModelIndex &parent) const override;
    // Fetches the query's next row set; the new rows arrive through rowsFetched.
    void fetchMore(const QModelIndex &parent) override;

    // Told when the query's current row moves (row is -1 when there is none).
    std::function<void(int row)> onCurrentRowChanged;

protected:
    // Re-reads what the columns take from the query, inside the reset reload() makes.
    virtual void readColumns() {}
    // Runs after reload()'s reset, when the views already show the new rows.
    virtual void reloaded() {}
    // Runs when the query's current row moves from previous to row, before onCurrentRowChanged.
    virtual void currentRowMoved(int /*previous*/, int /*row*/) {}

    void queryOpened() override;
    void queryClosed() override;
    void rowsFetched(int firstRow, int lastRow) override;
    void rowEdited(int row) override;
    void currentRowChanged(int row) override;

    int rows = 0;
    int currentRow = -1;
};

} // namespace ui
