/*
 * Shows a caption and refits the label to it while autoSize is on.
 */
#include "platform/ui/Label.h"

namespace ui {

Label::Label(const QString &name, const QString &caption, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    // Markup in a caption is shown literally, not rendered as rich text.
    setTextFormat(Qt::PlainText);
    setCaption(caption);
}

void Label::setCaption(const QString &text)
{
    setText(text);
    if (autoSize)
        adjustSize();
}

void Label::setAutoSize(bool on)
{
    autoSize = on;
    if (on)
        adjustSize();
}

} // namespace ui
