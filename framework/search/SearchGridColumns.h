#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// What a column of the multi-select lookup's grid is for: the check box of multiple selection, one of
// the data columns, or the hidden column that carries the row's situation for the row colours.
enum class GridColumnRole { Check, Data, Situation };

// The situation field of a call: named when it is not empty; else "ATIVO" when statement, in upper
// case, holds the text ATIVO anywhere (inside a longer name or a text literal too); else empty.
QString situationFieldName(const QString &named, const QString &statement);

// Which grid column each field of a statement feeds, which columns are shown and which fields the
// search column list offers, worked out once per call from the grid's layout and the field names.
//
// In multiple selection the first field feeds the check column (the caller names it SEL). The other
// fields feed the data columns in the statement's order; the field after the last data column feeds
// the situation column, which otherwise shows the situation field by name. As many data columns are
// shown, from the first, as there are data fields, less one when a field has the situation name
// (the caller puts it last, so it is the one hidden). The search column list is the field names in
// order without the first field of the situation name and, in multiple selection, without the last
// field named SEL (which need not be the first field).
class SearchGridColumns {
public:
    // layout: the grid's columns in their order, exactly one Check, one Situation and at least one
    // Data column. fieldNames: the statement's fields in order. situationName: the situation field in
    // upper case, or empty for none. More fields than fieldLimit() are allowed: those past it feed no
    // column (see fits).
    SearchGridColumns(std::vector<GridColumnRole> layout, const QStringList &fieldNames, bool multiple,
                      const QString &situationName);

    // The grid column of role Check or Situation; it depends on the layout only.
    int column(GridColumnRole role) const;
    // The grid column that the field at 0-based position field feeds; -1 past fieldLimit().
    int columnOf(int field) const;
    // Whether grid column is shown: the check column in multiple selection only, the situation column
    // never, a data column by the rule above.
    bool shown(int column) const;

    // The most fields a statement may have: one per data column, the situation field, and in
    // multiple selection the check field.
    int fieldLimit() const;
    // True when the statement has no more fields than fieldLimit().
    bool fits() const;

    // The search column list (see above), in the statement's order.
    const QStringList &searchFields() const { return searchList; }
    // True when more than three fields are left besides the situation field, the check field counted:
    // the columns then take widths fitted to their contents; otherwise they share the grid's width.
    bool widthsFitContents() const { return fieldsBesidesSituation > 3; }

private:
    std::vector<GridColumnRole> roles;
    std::vector<int> dataColumns;
    std::vector<int> fieldColumns;
    QStringList searchList;
    int fieldsBesidesSituation = 0;
    int shownDataColumns = 0;
    bool multiple = false;
};
