#include "platform/ui/QueryTableModel.h"

namespace ui {

QueryTableModel::QueryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

QueryTableModel::~QueryTableModel()
{
    if (source)
        source->removeListener(this);
}

void QueryTableModel::setQuery(db::Query *query)
{
    if (source)
        source->removeListener(this);
    source = query;
    if (source)
        source->addListener(this);
    reload();
}

void QueryTableModel::reload()
{
    beginResetModel();
    const bool open = source && source->active();
    rows = open ? source->fetched() : 0;
    currentRow = open ? source->recNo() : -1;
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
    return !parent.isValid() && source && source->active() && !source->fetchedAll();
}

void QueryTableModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        source->fetchMore();
}

void QueryTableModel::queryOpened() { reload(); }
void QueryTableModel::queryClosed() { reload(); }

void QueryTableModel::rowsFetched(int, int lastRow)
{
    if (lastRow < rows)
        return;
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
