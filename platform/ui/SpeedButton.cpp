/*
 * Passes clicks to whatever handler onClick holds at that moment, so one replaced later takes
 * effect, and rebuilds the tool tip whenever the hint's text or switch changes.
 */
#include "platform/ui/SpeedButton.h"

#include "platform/ui/Application.h"

namespace ui {

SpeedButton::SpeedButton(const QString &name, QWidget *parent) : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, [this] { Application::instance().invoke(onClick); });
}

void SpeedButton::setHint(const QString &text)
{
    hintText = text;
    updateToolTip();
}

void SpeedButton::setShowHint(bool on)
{
    hintShown = on;
    updateToolTip();
}

void SpeedButton::updateToolTip()
{
    // Qt shows no tip for an empty text; hint() still returns the stored one.
    setToolTip(hintShown ? hintText : QString());
}

void SpeedButton::performClick()
{
    if (onClick)
        onClick();
}

} // namespace ui
