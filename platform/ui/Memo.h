#pragma once
#include "platform/ui/Control.h"

#include <QPlainTextEdit>

namespace ui {

// A multi-line text box: Enter adds a line break, so forms leave Enter to it.
class Memo : public Control<QPlainTextEdit> {
    Q_OBJECT
public:
    Memo(const QString &name, QWidget *parent);
    // The text as lines.
    QStringList lines() const;
};

} // namespace ui
