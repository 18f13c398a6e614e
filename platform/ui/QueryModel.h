#pragma once
#include "platform/ui/QueryTableModel.h"

namespace ui {

// A read-only table model over a db::Query: one column per field of the open query, rows as the
// query fetches them (more are fetched only when a view asks), display texts through each field's
// display format. Follows the query through its listener interface (QueryTableModel).
class QueryModel : public QueryTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject *parent = nullptr);

    // One column per field of the open query; none while it is closed.
    int columnCount(const QModelIndex &parent = {}) const override;
    // The field's value as text (through its display format when it is a number) and its alignment.
    QVariant data(const QModelIndex &index, int role) const override;
    // The field's display label as a column's title.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void readColumns() override;
    void rowsFetched(int firstRow, int lastRow) override;

    int columns = 0;
};

} // namespace ui
