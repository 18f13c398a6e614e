#pragma once
#include "platform/db/DateTime.h"
#include "platform/ui/Control.h"

#include <QLineEdit>

namespace ui {

// A date typed through the mask "dd/mm/yyyy" (date only). An empty or incomplete text, or one that
// is not a calendar date, reads as date 0, "no date"; setting date 0 (or less) empties the box.
class DateEdit : public Control<QLineEdit> {
    Q_OBJECT
public:
    DateEdit(const QString &name, QWidget *parent);

    db::DateTime date() const;
    // Shows the calendar date of value (the time of day is dropped); 0 or less empties the box.
    void setDate(db::DateTime value);

    std::function<void()> onChange;
};

} // namespace ui
