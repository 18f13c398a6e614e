/*
 * Presents the open query's fields as table columns. A reload re-reads the field count through
 * readColumns(), while data() and headerData() ask the query on each call, so the model itself
 * keeps counts, not cell values.
 */
#include "platform/ui/QueryModel.h"

#include "platform/db/NumberFormat.h"

namespace ui {

QueryModel::QueryModel(QObject *parent) : QueryTableModel(parent) {}

void QueryModel::readColumns()
{
    columns = query() && query()->active() ? query()->fieldCount() : 0;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    // The bounds are the counts last announced to the views; a dead query or an index beyond them
    // gives an empty value.
    if (!query() || !index.isValid() || index.row() >= rows || index.column() >= columns)
        return {};
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return {};
    const db::Variant &value = query()->rowValue(index.row(), index.column());
    const bool number = value.kind() == db::Variant::Kind::Number;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    const QString &format = query()->field(index.column()).displayFormat();
    if (number && !format.isEmpty())
        return db::formatNumber(value.toNumber(), format);
    return value.toString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query() || section >= columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return query()->field(section).displayLabel();
}

// A row set that arrives with a different set of fields (the query was opened again) starts over.
void QueryModel::rowsFetched(int firstRow, int lastRow)
{
    // With columns at 3 and a query now holding 5 fields, reload() sets columns to 5 within a
    // reset. It also takes the fetched row count, so the base class's insert is skipped.
    if (!query() || query()->fieldCount() != columns) {
        reload();
        return;
    }
    QueryTableModel::rowsFetched(firstRow, lastRow);
}

} // namespace ui
