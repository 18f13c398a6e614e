#pragma once
#include "platform/ui/MessageRequest.h"
#include "platform/ui/ModalResult.h"

#include <QString>

namespace ui {

// Shows text in a modal message dialog with the icon of type and the given buttons, all captions
// in the main dispatcher's active language, and returns the button pressed (Cancel when the window
// is closed without one). When the dialog seam has an answerer, the answerer decides instead and no
// window opens. A non-empty technicalText adds the button "Copiar informações técnicas", which puts
// that text on the clipboard and leaves the dialog open.
ModalResult messageDialog(const QString &text, DialogType type, DialogButtons buttons,
                          const QString &technicalText = QString());

// The caption of a dialog type or of a button in language (numbered from 1); languages the table
// does not know use the first one.
QString dialogCaption(DialogType type, int language);
QString buttonCaption(DialogButton button, int language);

} // namespace ui
