/*
 * Translates a key press into the single character that Control's key handlers receive, testing
 * special keys before the event's text.
 */
#include "platform/ui/Control.h"

namespace ui {

QChar typedCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    // Ctrl+C gives 67 - 65 + 1 = 3.
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(event->key() - Qt::Key_A + 1);
    if (event->text().size() == 1 && event->text().at(0).isPrint())
        return event->text().at(0);
    return {};
}

} // namespace ui
