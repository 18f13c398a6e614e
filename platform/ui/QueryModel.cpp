#include "platform/ui/QueryModel.h"

#include "platform/db/NumberFormat.h"

namespace ui {

QueryModel::QueryModel(QObject *parent) : QAbstractTableModel(parent) {}

QueryModel::~QueryModel()
{
    if (source)
        source->removeListener(this);
}

void QueryModel::setQuery(db::Query *query)
{
    if (source)
        source->removeListener(this);
    source = query;
    if (source)
        source->addListener(this);
    reload();
}

void QueryModel::reload()
{
    beginResetModel();
    const bool open = source && source->active();
    rows = open ? source->fetched() : 0;
    columns = open ? source->fieldCount() : 0;
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!source || !index.isValid() || index.row() >= rows || index.column() >= columns)
        return {};
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return {};
    const db::Variant &value = source->rowValue(index.row(), index.column());
    const bool number = value.kind() == db::Variant::Kind::Number;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    const QString &format = source->field(index.column()).displayFormat();
    if (number && !format.isEmpty())
        return db::formatNumber(value.toNumber(), format);
    return value.toString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !source || section >= columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return source->field(section).displayLabel();
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && source && source->active() && !source->fetchedAll();
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        source->fetchMore();
}

void QueryModel::queryOpened() { reload(); }
void QueryModel::queryClosed() { reload(); }

void QueryModel::rowsFetched(int, int lastRow)
{
    if (!source || source->fieldCount() != columns) {
        reload();
        return;
    }
    if (lastRow < rows)
        return;
    beginInsertRows({}, rows, lastRow);
    rows = lastRow + 1;
    endInsertRows();
}

void QueryModel::rowEdited(int row)
{
    if (row >= 0 && row < rows)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

void QueryModel::currentRowChanged(int row)
{
    if (onCurrentRowChanged)
        onCurrentRowChanged(row);
}

} // namespace ui
