#pragma once
#include "platform/ui/Control.h"

#include <QComboBox>

namespace ui {

// A drop-down list without free text; onChange runs when the user or the program picks another item.
class ComboBox : public Control<QComboBox> {
    Q_OBJECT
public:
    ComboBox(const QString &name, QWidget *parent);
    std::function<void()> onChange;
};

} // namespace ui
