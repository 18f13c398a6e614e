/*
 * Binds a table view to a query through its own QueryModel and translates between two column
 * countings. Logical columns number all the query's fields; shown columns skip the hidden ones and
 * are what the selection methods use. Title clicks and model resets arrive as signals connected in
 * the constructor.
 */
#include "platform/ui/DataGrid.h"

#include <QHeaderView>

namespace ui {

DataGrid::DataGrid(const QString &name, QWidget *parent) : QueryTableView(name, parent)
{
    // The base class is constructed before queryModel exists, so the model is handed over here
    // rather than through the base constructor.
    followQuery(queryModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!onTitleClick)
            return;
        // The header reports the logical section, so it matches the field's index even when
        // columns are hidden.
        const GridColumn clicked = column(section);
        Application::instance().invoke([&] { onTitleClick(clicked); });
    });
    connect(&queryModel, &QAbstractItemModel::modelReset, this, [this] {
        // A reset clears the current cell; this puts it back on the query's record, in the first
        // shown column. A negative record number becomes row 0.
        if (queryModel.rowCount() > 0 && queryModel.columnCount() > 0)
            setCurrentIndex(queryModel.index(std::max(0, query()->recNo()), logicalColumn(0)));
    });
}

void DataGrid::setQuery(db::Query *query)
{
    queryModel.setQuery(query);
}

GridColumn DataGrid::column(int index)
{
    GridColumn result;
    result.grid = this;
    result.index = index;
    // Without a query, or with an index outside its fields, the names stay empty while the index
    // is kept as given.
    if (db::Query *source = query(); source && index >= 0 && index < source->fieldCount()) {
        result.fieldName = source->field(index).fieldName();
        result.title = source->field(index).displayLabel();
    }
    return result;
}

void DataGrid::setColumnVisible(int index, bool visible)
{
    setColumnHidden(index, !visible);
}

int DataGrid::fieldCount() const
{
    int shown = 0;
    for (int column = 0; column < queryModel.columnCount(); ++column)
        shown += isColumnHidden(column) ? 0 : 1;
    return shown;
}

int DataGrid::logicalColumn(int shownIndex) const
{
    for (int column = 0, shown = 0; column < queryModel.columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        // With column 1 of four hidden, shown index 1 skips it and yields column 2. An index past
        // the last shown column ends the loop and gives -1.
        if (shown++ == shownIndex)
            return column;
    }
    return -1;
}

int DataGrid::selectedIndex() const
{
    const int current = currentIndex().column();
    int shown = 0;
    for (int column = 0; column < queryModel.columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        if (column == current)
            return shown;
        ++shown;
    }
    // Reached when there is no current cell or it lies in a hidden column: the first shown column
    // then counts as selected.
    return fieldCount() > 0 ? 0 : -1;
}

void DataGrid::setSelectedIndex(int shownIndex)
{
    const int column = logicalColumn(shownIndex);
    if (column < 0)
        return;
    // Without a current cell the row is -1, so the selection starts on row 0.
    const int row = std::max(0, currentIndex().row());
    setCurrentIndex(queryModel.index(row, column));
}

} // namespace ui
