#pragma once
#include "platform/ui/Control.h"

#include <QLineEdit>

namespace ui {

// A one-line text box with the form controls' handlers and onChange after every change of text.
class Edit : public Control<QLineEdit> {
    Q_OBJECT
public:
    Edit(const QString &name, QWidget *parent);
    std::function<void()> onChange;
};

} // namespace ui
