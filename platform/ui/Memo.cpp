/*
 * Sets up the text box; lines() of an empty box holds one empty string.
 */
#include "platform/ui/Memo.h"

namespace ui {

Memo::Memo(const QString &name, QWidget *parent) : Control<QPlainTextEdit>(parent)
{
    setObjectName(name);
    setTabChangesFocus(true);
}

QStringList Memo::lines() const
{
    return toPlainText().split(QLatin1Char('\n'));
}

} // namespace ui
