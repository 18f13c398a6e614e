/*
 * Turns Qt's index change signal into onChange, with exceptions reported by Application::invoke.
 */
#include "platform/ui/ComboBox.h"

namespace ui {

ComboBox::ComboBox(const QString &name, QWidget *parent) : Control<QComboBox>(parent)
{
    setObjectName(name);
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Application::instance().invoke(onChange); });
}

} // namespace ui
