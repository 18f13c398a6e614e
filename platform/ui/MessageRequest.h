#pragma once
#include <QFlags>
#include <QString>
#include <QStringList>

namespace ui {

// The kind of a message dialog: its icon and its caption.
enum class DialogType { Warning, Error, Information, Confirmation, Custom };

// The buttons a message dialog may show; the one pressed is its answer.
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

} // namespace ui
