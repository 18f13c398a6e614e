#pragma once
#include <QString>

namespace ui {

// The system clipboard's text. setClipboardText replaces whatever the clipboard held.
QString clipboardText();
void setClipboardText(const QString &text);

} // namespace ui
