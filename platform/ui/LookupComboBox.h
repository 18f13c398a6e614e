#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Control.h"

#include <QComboBox>

namespace ui {

// A drop-down list of a query's rows showing the list field; its value is the key field of the
// chosen row. Choosing a row moves the query's cursor to it. The list is read again whenever the
// query opens; every row is read then, so the query should be a short list.
class LookupComboBox : public Control<QComboBox>, private db::QueryListener {
    Q_OBJECT
public:
    LookupComboBox(const QString &name, QWidget *parent);

    // The list source and its key and list field names (compared without regard to case). The box
    // does not own the query; either may die first (a dead query leaves the box empty).
    void setListSource(db::Query *query, const QString &keyField, const QString &listField);

    // The key of the chosen row; null when no row is chosen.
    db::Variant keyValue() const { return key; }
    // Chooses the row whose key equals value (numbers compare as numbers); when no row has it, the
    // box shows nothing and keyValue() stays value, as the caller set it.
    void setKeyValue(const db::Variant &value);

    std::function<void()> onChange;

private:
    void queryOpened() override;
    void queryClosed() override;
    void reload();
    int rowOfKey(const db::Variant &value) const;

    QString keyFieldName;
    QString listFieldName;
    std::vector<db::Variant> keys;
    db::Variant key;
    bool loading = false;
};

} // namespace ui
