/*
 * Hooks Qt's text change signal to onChange, for typed and programmatic changes alike.
 */
#include "platform/ui/Edit.h"

namespace ui {

Edit::Edit(const QString &name, QWidget *parent) : Control<QLineEdit>(parent)
{
    setObjectName(name);
    connect(this, &QLineEdit::textChanged, this, [this] { Application::instance().invoke(onChange); });
}

} // namespace ui
