/*
 * Runs a line edit whose text is the only store of its number: a read parses the text, a set
 * rewrites it in fixed format, so rounding on a write is permanent. A typed key is filtered on a
 * copy of text and caret, and the result is written back before the key goes in. Without the
 * focus, painting leaves that text alone and draws a separately formatted string. A failed range
 * check on leaving pulls the focus back under a flag that focusInEvent reads.
 */
#include "controls/NumEdit.h"

#include "platform/ui/Beep.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace controls {

namespace {
Qt::Alignment qtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::LeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case TAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::RightJustify: break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}
} // namespace

TNumEdit::TNumEdit(const QString &name, QWidget *parent) : ui::Control<QLineEdit>(parent)
{
    setObjectName(name);
    setAlignment(qtAlignment(FAlignment));
    connect(this, &QLineEdit::textChanged, this, [this] { ui::Application::instance().invoke(onChange); });
}

NumEditRules TNumEdit::rules() const
{
    // Built anew on each call, so a change of the decimals or of the current format settings holds
    // from the next use.
    return NumEditRules(FDecimals, db::FormatSettings::current());
}

void TNumEdit::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    setAlignment(qtAlignment(value));
    if (hasFocus())
        selectAll();
}

void TNumEdit::SetDecimals(int value)
{
    // The number must be read before the text is rewritten. Digits dropped here do not come back:
    // 12.75 at 0 decimals becomes 13, and 2 decimals again give 13.00.
    const double number = Value();
    FDecimals = std::clamp(value, 0, 255);
    setText(rules().FixedFormat(number));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool value)
{
    if (value == FShowSeparator)
        return;
    FShowSeparator = value;
    update();
}

double TNumEdit::Value() const
{
    // Without this, digits in the name would count: a control named Edit1 and still holding that
    // name would read as 1.
    if (text() == objectName())
        return 0;
    return rules().ParseValue(text());
}

void TNumEdit::SetValue(double value)
{
    setText(rules().FixedFormat(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::paintedText() const
{
    return FShowSeparator ? rules().NumberFormat(Value()) : rules().FixedFormat(Value());
}

void TNumEdit::entering()
{
    setText(rules().FixedFormat(Value()));
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    if (takingFocusBack) {
        // The range check put the focus back: the user stays in the edit, nothing is entered anew.
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    // A click gives the focus before its press is handled, and the press would undo the selection
    // made here; the flag lets mousePressEvent select again.
    focusedByMouse = event->reason() == Qt::MouseFocusReason;
    ui::Control<QLineEdit>::focusInEvent(event);
    if (enteredNow())
        selectAll();
}

bool TNumEdit::exitAllowed()
{
    if (CheckRange()) {
        update();
        return true;
    }
    return false;
}

bool TNumEdit::CheckRange()
{
    if (NumEditRules::CheckRange(Value(), FMinValue, FMaxValue))
        return true;
    if (OnOutOfRange)
        ui::Application::instance().invoke(OnOutOfRange);
    else
        ui::beep();
    selectAll();
    // The flag is up only around setFocus, so the focusInEvent it causes skips the base class's
    // handling. The value is not checked again after the handler, so even one that corrects it
    // keeps the focus here.
    takingFocusBack = true;
    setFocus(Qt::OtherFocusReason);
    takingFocusBack = false;
    return false;
}

void TNumEdit::filterKey(QChar &key)
{
    NumEditText state;
    state.text = text();
    // QLineEdit gives -1 as selection start when nothing is selected, so the caret position is
    // used then.
    state.selectionStart = hasSelectedText() ? selectionStart() : cursorPosition();
    state.selectionLength = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString before = state.text;
    const KeyDecision decision = rules().filter(key, state);
    if (state.text != before)
        setText(state.text);
    // Must follow setText, which moves the caret to the end.
    if (state.selectionLength > 0)
        setSelection(state.selectionStart, state.selectionLength);
    else
        setCursorPosition(state.selectionStart);
    if (decision.beep)
        ui::beep();
    key = decision.key;
    if (key.isNull() || !key.isPrint())
        return;
    // Without horizontal scrolling only what fits in the box can be typed.
    QString typed = text();
    if (hasSelectedText())
        typed.replace(selectionStart(), selectedText().size(), key);
    else
        typed.insert(cursorPosition(), key);
    if (!fitsInBox(typed))
        key = QChar();
}

bool TNumEdit::fitsInBox(const QString &candidate) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // With 100 pixels of contents and no text margins, a candidate up to 96 pixels wide fits.
    const int room = contents.width() - margins.left() - margins.right() - 4; // the edit's own side margins
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    const bool selectEverything = focusedByMouse;
    focusedByMouse = false;
    QLineEdit::mousePressEvent(event);
    if (selectEverything)
        selectAll();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // Two pixels on each side, the same 4 that fitsInBox takes off.
    area.adjust(2, 0, -2, 0);
    if (!isEnabled())
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    else
        painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());
    painter.drawText(area, int(qtAlignment(FAlignment)), paintedText());
}

} // namespace controls
