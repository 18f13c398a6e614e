/*
 * Places tool bar controls at explicit pixel positions instead of through a layout, and fills the
 * strip with one colour.
 */
#include "platform/ui/ToolBar.h"

namespace ui {

ToolBar::ToolBar(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void ToolBar::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    // A plain child widget doesn't paint its palette's Window colour unless auto fill is on.
    setAutoFillBackground(true);
}

void ToolBar::place(QWidget *control, int leftPixels, int widthPixels, int heightPixels)
{
    control->setGeometry(leftPixels, 0, widthPixels, heightPixels);
}

ToolDivider::ToolDivider(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
}

} // namespace ui
