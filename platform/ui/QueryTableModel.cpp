/*
 * Mirrors a query's row count and cursor for Qt views. Opening, closing or replacing the query
 * leads to reload(), which resets the model; rowsFetched() then grows it, and cursor moves pass
 * through currentRowMoved() to the callback.
 */
#include "platform/ui/QueryTableModel.h"

namespace ui {

QueryTableModel::QueryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void QueryTableModel::setQuery(db::Query *query)
{
    listenTo(query);
    reload();
}

void QueryTableModel::reload()
{
    beginResetModel();
    const bool open = query() && query()->active();
    rows = open ? query()->fetched() : 0;
    currentRow = open ? query()->recNo() : -1;
    // Must stay inside the reset, or views could pair new rows with old columns.
    readColumns();
    endResetModel();
    reloaded();
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows;
}

bool QueryTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && query() && query()->active() && !query()->fetchedAll();
}

void QueryTableModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        query()->fetchMore();
}

void QueryTableModel::queryOpened() { reload(); }
void QueryTableModel::queryClosed() { reload(); }

void QueryTableModel::rowsFetched(int, int lastRow)
{
    // These rows are already counted; inserting them again would duplicate them.
    if (lastRow < rows)
        return;
    // With rows at 50 and lastRow 99, rows 50 to 99 are announced and the count becomes 100.
    beginInsertRows({}, rows, lastRow);
    rows = lastRow + 1;
    endInsertRows();
}

void QueryTableModel::rowEdited(int row)
{
    const int columns = columnCount();
    if (row >= 0 && row < rows && columns > 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

void QueryTableModel::currentRowChanged(int row)
{
    const int previous = currentRow;
    currentRow = row;
    currentRowMoved(previous, row);
    if (onCurrentRowChanged)
        onCurrentRowChanged(row);
}

} // namespace ui
