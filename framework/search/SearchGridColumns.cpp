/*
 * Works out, for one lookup call, how statement fields map to grid columns, which columns are
 * visible and which fields can be searched. The constructor does all the computing from the layout
 * and the field names; the methods after it only read the stored results. Mapping goes by field
 * position, while the search list and the number of shown data columns also depend on the
 * situation field's name.
 */
#include "framework/search/SearchGridColumns.h"

#include "framework/search/FieldNames.h"

#include <algorithm>

QString situationFieldName(const QString &named, const QString &statement)
{
    if (named.isEmpty() && statement.toUpper().contains(QStringLiteral("ATIVO")))
        return QStringLiteral("ATIVO");
    return named;
}

SearchGridColumns::SearchGridColumns(std::vector<GridColumnRole> layout, const QStringList &fieldNames,
                                     bool multiple, const QString &situationName)
    : roles(std::move(layout)), multiple(multiple)
{
    // column() relies on these counts: without a match its search would return roles.size(), which
    // is no grid column.
    Q_ASSERT(std::count(roles.begin(), roles.end(), GridColumnRole::Check) == 1);
    Q_ASSERT(std::count(roles.begin(), roles.end(), GridColumnRole::Situation) == 1);
    for (int index = 0; index < int(roles.size()); ++index)
        if (roles[size_t(index)] == GridColumnRole::Data)
            dataColumns.push_back(index);
    Q_ASSERT(!dataColumns.empty());

    const int firstDataField = multiple ? 1 : 0;
    for (int field = 0; field < fieldNames.size(); ++field) {
        // Position among the data fields. With two data columns in multiple selection, fields 0 to
        // 3 give -1, 0, 1 and 2: check, first data, second data, situation. A fifth field gives 3
        // and feeds nothing.
        const int data = field - firstDataField;
        if (data < 0)
            fieldColumns.push_back(column(GridColumnRole::Check));
        else if (data < int(dataColumns.size()))
            fieldColumns.push_back(dataColumns[size_t(data)]);
        else if (data == int(dataColumns.size()))
            fieldColumns.push_back(column(GridColumnRole::Situation));
        else
            fieldColumns.push_back(-1);
    }

    searchList = fieldNames;
    const int situationField = firstNamed(fieldNames, situationName);
    int checkField = multiple ? lastNamed(fieldNames, QStringLiteral("SEL")) : -1;
    if (situationField >= 0) {
        // Removing this entry moves later ones down by one, so checkField must follow. For SEL,
        // ATIVO, SEL it goes from 2 to 1 and still points at the last SEL.
        searchList.removeAt(situationField);
        if (checkField > situationField)
            --checkField;
    }
    // Taken before the check field is removed, because widthsFitContents() counts that field.
    fieldsBesidesSituation = int(searchList.size());
    // When the situation field is also the only SEL field, the entry after it goes instead.
    if (checkField >= 0 && checkField < searchList.size())
        searchList.removeAt(checkField);

    // The lower bound matters for an empty field list in multiple selection, where the difference
    // is -1. SEL, CODIGO, NOME, ATIVO gives 3 data fields, and 2 shown once the situation field
    // ATIVO is taken off.
    const int dataFields = std::max(0, int(fieldNames.size()) - firstDataField);
    shownDataColumns = dataFields - (situationField >= 0 ? 1 : 0);
}

int SearchGridColumns::column(GridColumnRole role) const
{
    Q_ASSERT(role != GridColumnRole::Data);
    return int(std::find(roles.begin(), roles.end(), role) - roles.begin());
}

int SearchGridColumns::columnOf(int field) const
{
    return field >= 0 && field < int(fieldColumns.size()) ? fieldColumns[size_t(field)] : -1;
}

bool SearchGridColumns::shown(int column) const
{
    Q_ASSERT(column >= 0 && column < int(roles.size()));
    switch (roles[size_t(column)]) {
    case GridColumnRole::Check:
        return multiple;
    case GridColumnRole::Situation:
        return false;
    case GridColumnRole::Data:
        break;
    }
    // The rule counts data columns, so the grid index is first turned into a position among them.
    const auto data = std::find(dataColumns.begin(), dataColumns.end(), column) - dataColumns.begin();
    return data < shownDataColumns;
}

int SearchGridColumns::fieldLimit() const
{
    return int(dataColumns.size()) + 1 + (multiple ? 1 : 0);
}

bool SearchGridColumns::fits() const
{
    return int(fieldColumns.size()) <= fieldLimit();
}
