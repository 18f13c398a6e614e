#pragma once
#include "platform/ui/ModalResult.h"

#include <QFlags>
#include <QString>
#include <QStringList>

namespace ui {

enum class DialogType { Warning, Error, Information, Confirmation, Custom };

enum class DialogButton {
    Yes = 0x1, No = 0x2, OK = 0x4, Cancel = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40,
    All = 0x80, NoToAll = 0x100, YesToAll = 0x200, Help = 0x400
};
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

// A message dialog as it is about to be shown: what the dialog seam's answerer sees.
struct MessageRequest {
    QString text;
    DialogType type = DialogType::Information;
    DialogButtons buttons;
    QString caption;              // the window caption in the active language
    QStringList buttonCaptions;   // the buttons' captions in the active language, in display order
    QString technicalText;        // when not empty, reachable through "Copiar informações técnicas"
};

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
