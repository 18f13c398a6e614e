/*
 * Connects Qt's toggled signal of both button kinds to onClick, through Application::invoke so
 * that exceptions are reported.
 */
#include "platform/ui/CheckBox.h"

namespace ui {

CheckBox::CheckBox(const QString &name, const QString &caption, QWidget *parent) : Control<QCheckBox>(parent)
{
    setObjectName(name);
    setText(caption);
    connect(this, &QCheckBox::toggled, this, [this] { Application::instance().invoke(onClick); });
}

RadioButton::RadioButton(const QString &name, const QString &caption, QWidget *parent) : Control<QRadioButton>(parent)
{
    setObjectName(name);
    setText(caption);
    // Choosing another button also toggles this one off; that change does not run onClick.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Application::instance().invoke(onClick);
    });
}

} // namespace ui
