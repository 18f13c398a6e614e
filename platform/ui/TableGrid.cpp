/*
 * Shows a query as a table whose columns are defined by the grid, with a lookup from column
 * position to field index in between. A model reset drives the setup: the grid answers it with
 * applyColumns, which has rebind fill the lookup before visibility and widths are set, and then
 * puts the current cell back on the query's record. Cell values, field titles and check box edits
 * go through that lookup, where -1 marks a column without a field. Settings changed in place
 * through column() take effect on the next applyColumns.
 */
#include "platform/ui/TableGrid.h"

#include "platform/db/Field.h"

#include <QHeaderView>

namespace ui {

TableGridModel::TableGridModel(QObject *parent) : QueryTableModel(parent) {}

void TableGridModel::setColumns(std::vector<TableGridColumn> columns)
{
    // The lookup still describes the old columns while the reset is open. In a TableGrid,
    // endResetModel emits modelReset, whose handler calls applyColumns and so rebind.
    beginResetModel();
    gridColumns = std::move(columns);
    endResetModel();
}

void TableGridModel::rebind()
{
    // Starting from -1 leaves a column unbound when the query is missing or closed, its field name
    // is empty or the query has no such field.
    boundFields.assign(gridColumns.size(), -1);
    if (query() && query()->active()) {
        for (size_t column = 0; column < gridColumns.size(); ++column) {
            if (gridColumns[column].fieldName.isEmpty())
                continue;
            if (db::Field *field = query()->findField(gridColumns[column].fieldName))
                boundFields[column] = field->index();
        }
    }
    if (!gridColumns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, int(gridColumns.size()) - 1);
    // Both corners are inclusive: 10 rows and 3 columns report (0, 0) to (9, 2). With no rows
    // there is no valid corner to report.
    if (rows > 0 && !gridColumns.empty())
        emit dataChanged(index(0, 0), index(rows - 1, int(gridColumns.size()) - 1));
}

int TableGridModel::fieldIndex(int column) const
{
    return column >= 0 && size_t(column) < boundFields.size() ? boundFields[size_t(column)] : -1;
}

void TableGridModel::reloaded()
{
    rebind();
}

int TableGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(gridColumns.size());
}

QVariant TableGridModel::data(const QModelIndex &index, int role) const
{
    if (!query() || !index.isValid() || index.row() >= rows)
        return {};
    const TableGridColumn &column = gridColumns[size_t(index.column())];
    const int field = fieldIndex(index.column());
    // An unbound column yields a default Variant, so its cells are still drawn, aligned and
    // offered to the colour handler.
    const db::Variant value = field >= 0 ? query()->rowValue(index.row(), field) : db::Variant();
    switch (role) {
    case Qt::DisplayRole:
        if (column.checkBox)
            return {};
        return value.toString();
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return {};
        // Any text other than exactly "1", including that of an unbound column, shows as
        // unchecked.
        return value.toString() == QStringLiteral("1") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (value.kind() == db::Variant::Kind::Number ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!onCustomDrawCell)
            return {};
        QColor text;
        QColor background;
        // The handler runs separately for the text and the background role, and each call uses
        // just one of the two colours, so it should give the same answer both times. A colour left
        // invalid falls back to the view's default.
        onCustomDrawCell(index.row(), index.column(), index.row() == currentRow, text, background);
        const QColor &chosen = role == Qt::ForegroundRole ? text : background;
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    default:
        return {};
    }
}

bool TableGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!query() || !index.isValid() || role != Qt::CheckStateRole || !gridColumns[size_t(index.column())].checkBox)
        return false;
    const int field = fieldIndex(index.column());
    // The edit works on the query's current record, so the cursor has to reach the clicked row
    // first. It stays there afterwards.
    if (field < 0 || !query()->moveTo(index.row()))
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    query()->edit();
    query()->field(field).setValue(db::Variant(checked ? QStringLiteral("1") : QStringLiteral("0")));
    query()->post();
    return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (gridColumns[size_t(index.column())].checkBox)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= gridColumns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TableGridColumn &column = gridColumns[size_t(section)];
    // A check box column shows its caption even when titleFromField is set. A field title falls
    // back to the field name while the column is unbound.
    if (!column.titleFromField || column.checkBox)
        return column.caption;
    const int field = fieldIndex(section);
    return field >= 0 ? query()->field(field).displayLabel() : column.fieldName;
}

void TableGridModel::currentRowMoved(int previous, int row)
{
    // The handler's focused argument changes for both the row left and the row entered, so both
    // need fresh colours.
    rowEdited(previous);
    rowEdited(row);
}

TableGrid::TableGrid(const QString &name, QWidget *parent) : QueryTableView(name, parent)
{
    followQuery(gridModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current row is painted by the cell colour handler, not by a selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    connect(&gridModel, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        if (gridModel.rowCount() > 0 && query() && query()->recNo() >= 0) {
            // Finds the first shown column for the current cell: with columns 0 and 1 hidden it is
            // 2. The search stops at the last column even if that one is hidden too.
            int shown = 0;
            while (shown < columnCount() - 1 && isColumnHidden(shown))
                ++shown;
            setCurrentIndexFromQuery(gridModel.index(query()->recNo(), shown));
        }
    });
}

void TableGrid::setColumns(std::vector<TableGridColumn> columns)
{
    gridModel.setColumns(std::move(columns));
}

// Compares names exactly, case included, and returns the first match, or -1 if there is none.
int TableGrid::columnIndex(const QString &name) const
{
    const auto &columns = gridModel.columns();
    for (size_t index = 0; index < columns.size(); ++index)
        if (columns[index].name == name)
            return int(index);
    return -1;
}

void TableGrid::applyColumns()
{
    gridModel.rebind();
    for (int index = 0; index < columnCount(); ++index) {
        const TableGridColumn &settings = column(index);
        setColumnHidden(index, !settings.visible);
        // The minimum wins over a smaller width: 64 with a minimum of 80 gives 80. In auto width
        // mode the header shares out the space instead.
        if (!autoWidthOn)
            setColumnWidth(index, std::max(settings.widthPixels, settings.minWidthPixels));
    }
    horizontalHeader()->setMinimumSectionSize(20);
    horizontalHeader()->setSectionResizeMode(autoWidthOn ? QHeaderView::Stretch : QHeaderView::Interactive);
    // Must follow the call above, which sets the mode of every section. Fixed keeps a leading
    // check box column from taking part in the stretching.
    if (autoWidthOn && columnCount() > 0)
        horizontalHeader()->setSectionResizeMode(0, column(0).checkBox ? QHeaderView::Fixed : QHeaderView::Stretch);
}

void TableGrid::setAutoWidth(bool on)
{
    autoWidthOn = on;
    applyColumns();
}

// Useful with auto width off, because a header section in Stretch mode ignores widths set from
// code. The minimum is applied after the content width, so short contents can't shrink a column
// below it.
void TableGrid::fitColumnsToContents()
{
    for (int index = 0; index < columnCount(); ++index) {
        if (isColumnHidden(index))
            continue;
        resizeColumnToContents(index);
        setColumnWidth(index, std::max(columnWidth(index), column(index).minWidthPixels));
    }
}

} // namespace ui
