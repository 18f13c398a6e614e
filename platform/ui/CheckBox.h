#pragma once
#include "platform/ui/Control.h"

#include <QCheckBox>
#include <QRadioButton>

namespace ui {

// A check box; onClick runs whenever its state changes, by the user or the program.
class CheckBox : public Control<QCheckBox> {
    Q_OBJECT
public:
    CheckBox(const QString &name, const QString &caption, QWidget *parent);
    std::function<void()> onClick;
};

// A radio button; buttons with the same parent exclude each other.
class RadioButton : public Control<QRadioButton> {
    Q_OBJECT
public:
    RadioButton(const QString &name, const QString &caption, QWidget *parent);
    std::function<void()> onClick;
};

} // namespace ui
