#pragma once
#include "platform/db/Query.h"

#include <QAbstractTableModel>

namespace ui {

// A read-only table model over a db::Query: one column per field of the open query, rows as the
// query fetches them (more are fetched only when a view asks), display texts through each field's
// display format. Follows the query through its listener interface.
class QueryModel : public QAbstractTableModel, public db::QueryListener {
    Q_OBJECT
public:
    explicit QueryModel(QObject *parent = nullptr);
    ~QueryModel() override;

    // Shows query (nullptr for none). The model does not own it; detach before the query dies.
    void setQuery(db::Query *query);
    db::Query *query() const { return source; }
    // Rebuilds rows and columns from the query's current state.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Told by the grid when the query's current row moves.
    std::function<void(int row)> onCurrentRowChanged;

private:
    void queryOpened() override;
    void queryClosed() override;
    void rowsFetched(int firstRow, int lastRow) override;
    void rowEdited(int row) override;
    void currentRowChanged(int row) override;

    db::Query *source = nullptr;
    int rows = 0;
    int columns = 0;
};

} // namespace ui
