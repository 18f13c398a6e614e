#pragma once
#include "platform/db/DateTime.h"
#include "platform/ui/Control.h"

#include <QLineEdit>
#include <QPointer>

class QAction;
class QCalendarWidget;
class QToolButton;

namespace ui {

// A date typed through the mask "dd/mm/yyyy" (date only). An empty or incomplete text, or one that
// is not a calendar date, reads as date 0, "no date"; setting date 0 (or less) empties the box.
// Its drop-down button, Alt+Down and F4 open a month calendar under the box at the date shown (at
// today's with none); choosing a day there (a click, Enter) shows it and closes the calendar,
// Escape closes it unchanged. Up and Down move the part under the cursor (day, month or year) one
// forward or back; on an empty box they start from today.
class DateEdit : public Control<QLineEdit> {
    Q_OBJECT
public:
    DateEdit(const QString &name, QWidget *parent);

    db::DateTime date() const;
    // Shows the calendar date of value (the time of day is dropped); 0 or less empties the box.
    void setDate(db::DateTime value);

    // Opens the calendar under the box, with the focus in it.
    void showCalendar();
    // The calendar while it is open, else nullptr.
    QCalendarWidget *calendar() const;
    // The drop-down button inside the box: the action of a slim button at its right end, so that
    // a whole date still shows in the narrow boxes of the forms (90 pixels).
    QAction *dropDownButton() const { return dropDown; }

    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows date in the box, keeping the cursor where it was.
    void showDate(QDate value);

    QAction *dropDown = nullptr;
    QToolButton *dropDownWidget = nullptr;
    QPointer<QWidget> popup;
};

} // namespace ui
