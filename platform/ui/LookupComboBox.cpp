/*
 * Fills a combo box from the rows of a query and keeps three things in step: the selected item,
 * the key value and the query's current row. The item index, the position in keys and the query
 * row are the same number. Opening or closing the query rebuilds the list.
 */
#include "platform/ui/LookupComboBox.h"

namespace ui {

LookupComboBox::LookupComboBox(const QString &name, QWidget *parent) : Control<QComboBox>(parent)
{
    setObjectName(name);
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Filling the list and setting the key in code also change the index; loading keeps those
        // changes from overwriting key or calling onChange.
        if (loading || index < 0 || index >= int(keys.size()))
            return;
        key = keys[size_t(index)];
        Application::instance().invoke([&] {
            if (db::Query *source = listenedQuery())
                source->moveTo(index);
            if (onChange)
                onChange();
        });
    });
}

void LookupComboBox::setListSource(db::Query *query, const QString &keyField, const QString &listField)
{
    listenTo(query);
    keyFieldName = keyField;
    listFieldName = listField;
    reload();
}

void LookupComboBox::queryOpened() { reload(); }
void LookupComboBox::queryClosed() { reload(); }

void LookupComboBox::reload()
{
    loading = true;
    clear();
    keys.clear();
    db::Query *source = listenedQuery();
    if (source && source->active()) {
        db::Field *keyField = source->findField(keyFieldName);
        db::Field *listField = source->findField(listFieldName);
        if (keyField && listField) {
            const int rows = source->recordCount();
            for (int row = 0; row < rows; ++row) {
                keys.push_back(source->rowValue(row, keyField->index()));
                addItem(source->rowValue(row, listField->index()).toString());
            }
        }
    }
    // The key outlives the rebuild: its row is selected again if present, otherwise nothing is
    // selected and the key waits for a later reload.
    setCurrentIndex(rowOfKey(key));
    loading = false;
}

int LookupComboBox::rowOfKey(const db::Variant &value) const
{
    // A null key selects nothing, even if a row holds a null key.
    if (value.isNull())
        return -1;
    for (size_t row = 0; row < keys.size(); ++row) {
        const db::Variant &candidate = keys[row];
        // Two numbers compare by value; any other pairing compares as text.
        const bool numbers = candidate.kind() == db::Variant::Kind::Number && value.kind() == db::Variant::Kind::Number;
        if (numbers ? candidate.toNumber() == value.toNumber() : candidate.toString() == value.toString())
            return int(row);
    }
    return -1;
}

void LookupComboBox::setKeyValue(const db::Variant &value)
{
    key = value;
    const int row = rowOfKey(value);
    loading = true;
    setCurrentIndex(row);
    loading = false;
    // The index handler is muted by loading, so the query is moved here. A key that is not in the
    // list leaves the query where it was.
    if (db::Query *source = listenedQuery(); row >= 0 && source)
        Application::instance().invoke([&] { source->moveTo(row); });
}

} // namespace ui
