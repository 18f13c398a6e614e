/*
 * Docks child widgets along the edges of their container. setAlign() stores the choice as a
 * dynamic property on the widget and at once lays out its parent again through alignChildren(),
 * which reads the property back with alignOf(). One shrinking rectangle carries the layout: each
 * docked child takes its strip and leaves the rest to the passes after it.
 */
#include "platform/ui/Alignment.h"

#include <QVariant>
#include <QWidget>

namespace ui {

namespace {
const char *const alignProperty = "norvaAlign";
}

void setAlign(QWidget *control, Align align)
{
    control->setProperty(alignProperty, int(align));
    if (control->parentWidget())
        alignChildren(control->parentWidget());
}

Align alignOf(const QWidget *control)
{
    // A widget that was never docked has no such property; the invalid variant converts to 0,
    // which is Align::None.
    return Align(control->property(alignProperty).toInt());
}

void alignChildren(QWidget *container)
{
    QRect space = container->contentsRect();
    auto each = [&](Align wanted, auto place) {
        for (QObject *child : container->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->isWindow() && !widget->isHidden() && alignOf(widget) == wanted)
                place(widget);
        }
    };
    each(Align::Top, [&](QWidget *w) {
        w->setGeometry(space.left(), space.top(), space.width(), w->height());
        space.setTop(space.top() + w->height());
    });
    each(Align::Bottom, [&](QWidget *w) {
        // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 99 and a height of
        // 20, the strip starts at 80 and the space then ends at 79.
        w->setGeometry(space.left(), space.bottom() + 1 - w->height(), space.width(), w->height());
        space.setBottom(space.bottom() - w->height());
    });
    each(Align::Left, [&](QWidget *w) {
        w->setGeometry(space.left(), space.top(), w->width(), space.height());
        space.setLeft(space.left() + w->width());
    });
    each(Align::Right, [&](QWidget *w) {
        w->setGeometry(space.right() + 1 - w->width(), space.top(), w->width(), space.height());
        space.setRight(space.right() - w->width());
    });
    each(Align::Client, [&](QWidget *w) { w->setGeometry(space); });
}

} // namespace ui
