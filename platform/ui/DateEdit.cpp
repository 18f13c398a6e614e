/*
 * Edits a date as masked text, which is the only place the value is kept: date(), the arrow keys
 * and the calendar each parse it again. Changes are written back with setText(), so typing,
 * stepping, choosing and setDate() all reach onChange through the same signal. The calendar is a
 * separate pop-up that deletes itself on closing, and the box follows it through a guarded
 * pointer.
 */
#include "platform/ui/DateEdit.h"

#include "platform/db/Clock.h"
#include "platform/ui/DateStep.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace ui {

namespace {

// The drop-down button's width, in pixels, kept free of text at the box's right end.
constexpr int dropDownWidth = 16;

const QString &dateFormat()
{
    static const QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

// The month calendar that drops down under a date edit: a pop-up window that closes on a choice,
// on Escape or on a click elsewhere.
class CalendarPopup : public QWidget {
public:
    CalendarPopup(QWidget *owner, QDate shown) : QWidget(owner, Qt::Popup)
    {
        // Closing destroys the pop-up, which empties the box's guarded pointer and lets
        // showCalendar() open a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        month = new QCalendarWidget(this);
        month->setObjectName(QStringLiteral("Calendar"));
        month->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        month->setFirstDayOfWeek(Qt::Sunday);
        month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        month->setGridVisible(true);
        month->setSelectedDate(shown);
        layout->addWidget(month);
    }
    QCalendarWidget *month = nullptr;

protected:
    // However it closes, the focus goes back to the box, in its window.
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        if (QWidget *box = parentWidget()) {
            box->window()->activateWindow();
            // The pop-up reason keeps Control from taking this for a move between controls: a box
            // already entered does not run onEnter again.
            box->setFocus(Qt::PopupFocusReason);
        }
    }
};

} // namespace

DateEdit::DateEdit(const QString &name, QWidget *parent) : Control<QLineEdit>(parent)
{
    setObjectName(name);
    // Each 0 admits a digit but does not require one, so the text can be incomplete and must be
    // parsed before use.
    setInputMask(QStringLiteral("00/00/0000;_"));
    dropDown = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    dropDown->setObjectName(QStringLiteral("DropDown"));
    dropDown->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(dropDown, &QAction::triggered, this, [this] { showCalendar(); });
    // A slim button of its own rather than the box's trailing action, whose room would push the
    // date's first figures out of a 90-pixel box.
    dropDownWidget = new QToolButton(this);
    dropDownWidget->setDefaultAction(dropDown);
    dropDownWidget->setIconSize(QSize(12, 12));
    dropDownWidget->setAutoRaise(true);
    dropDownWidget->setCursor(Qt::ArrowCursor);
    // Clicking the button leaves the focus in the box, so no exit handler runs.
    dropDownWidget->setFocusPolicy(Qt::NoFocus);
    setTextMargins(0, 0, dropDownWidth, 0);
    connect(this, &QLineEdit::textChanged, this, [this] { Application::instance().invoke(onChange); });
}

void DateEdit::resizeEvent(QResizeEvent *event)
{
    Control<QLineEdit>::resizeEvent(event);
    // Keeps two pixels free around the button: in a box 90 wide it starts at 90 - 16 - 2 = 72. The
    // height is held at zero or more for very low boxes.
    dropDownWidget->setGeometry(width() - dropDownWidth - 2, 2, dropDownWidth, std::max(0, height() - 4));
}

db::DateTime DateEdit::date() const
{
    const QDate parsed = QDate::fromString(text(), dateFormat());
    // Empty, partial or impossible dates all come back as a default DateTime.
    return parsed.isValid() ? db::DateTime::fromQDate(parsed) : db::DateTime();
}

void DateEdit::setDate(db::DateTime value)
{
    // Zero and negative day counts stand for no date and empty the box.
    if (value.days() <= 0) {
        clear();
        return;
    }
    // Only whole days are shown: 45000.75 is cut to 45000.
    setText(db::DateTime(std::floor(value.days())).date().toString(dateFormat()));
}

void DateEdit::showDate(QDate value)
{
    // setText() moves the cursor to the end. Restoring it lets repeated arrow presses keep
    // changing the same part of the date.
    const int position = cursorPosition();
    setText(value.toString(dateFormat()));
    setCursorPosition(position);
}

void DateEdit::showCalendar()
{
    // One calendar at a time; a further request while it is open changes nothing.
    if (popup)
        return;
    const QDate typed = QDate::fromString(text(), dateFormat());
    auto *dropped = new CalendarPopup(this, typed.isValid() ? typed : db::Clock::today());
    popup = dropped;
    const auto choose = [this, dropped](QDate chosen) {
        showDate(chosen);
        dropped->close();
    };
    connect(dropped->month, &QCalendarWidget::clicked, this, choose);
    connect(dropped->month, &QCalendarWidget::activated, this, choose);
    // The size must be settled before the placement below uses width and height.
    dropped->adjustSize();
    // Under the box, kept on the screen.
    QPoint corner = mapToGlobal(QPoint(0, height()));
    if (const QScreen *room = screen()) {
        const QRect area = room->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one on a narrow screen,
        // where std::clamp would be undefined.
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() - dropped->width())));
        // When the calendar would pass the bottom it goes above the box: with the screen ending at
        // 1079, a box from 928 to 950 and a calendar 200 high, 950 + 200 is too far, so it starts
        // at 928 - 200 = 728.
        if (corner.y() + dropped->height() > area.bottom())
            corner.setY(std::max(area.top(), mapToGlobal(QPoint(0, 0)).y() - dropped->height()));
    }
    dropped->move(corner);
    dropped->show();
    dropped->month->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget *DateEdit::calendar() const
{
    // The cast holds because showCalendar() stores a CalendarPopup there; the result is null while
    // no calendar is open.
    return popup ? static_cast<CalendarPopup *>(popup.data())->month : nullptr;
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Arrows on the numeric keypad carry an extra modifier, removed here so that they match too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) || (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && modifiers == Qt::NoModifier && !isReadOnly()) {
        const QDate typed = QDate::fromString(text(), dateFormat());
        const int steps = event->key() == Qt::Key_Up ? 1 : -1;
        // Up steps the part under the cursor by 1 and Down by -1. If the text is no valid date,
        // either key fills in today instead.
        showDate(typed.isValid() ? steppedDate(typed, datePartAt(cursorPosition()), steps) : db::Clock::today());
        return;
    }
    // Keys handled above return earlier, so onKeyDown and onKeyPress do not see them.
    Control<QLineEdit>::keyPressEvent(event);
}

} // namespace ui
