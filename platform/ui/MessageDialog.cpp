/*
 * Shows a notice or question in a modal box and turns the button pressed into a ModalResult. One
 * static table drives this: its rows give each button's captions, its result and its place in the
 * display order. messageDialog() first fills a MessageRequest from that table and offers it to the
 * dialog seam's answerer; without an answerer it builds a QMessageBox from the same table. Caption
 * lookups go through pick(), which maps a language number to a column.
 */
#include "platform/ui/MessageDialog.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LanguageDispatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <array>

namespace ui {
namespace {

// Captions per language: Portuguese, Spanish, English. Portuguese keeps the English words.
struct Captions {
    std::array<const char *, 3> texts;
};

const Captions &typeCaptions(DialogType type)
{
    // Static storage keeps the returned reference valid after the call.
    static const Captions warning{{"Warning", "Advertencia", "Warning"}};
    static const Captions error{{"Error", "Error", "Error"}};
    static const Captions information{{"Information", "Información", "Information"}};
    static const Captions confirm{{"Confirm", "Confirmar", "Confirm"}};
    static const Captions custom{{"", "", ""}};
    switch (type) {
    case DialogType::Warning: return warning;
    case DialogType::Error: return error;
    case DialogType::Information: return information;
    case DialogType::Confirmation: return confirm;
    case DialogType::Custom: break;
    }
    return custom;
}

struct ButtonInfo {
    DialogButton button;
    ModalResult result;
    Captions captions;
};

// In the order the buttons appear in a dialog.
const std::array<ButtonInfo, 11> &buttonTable()
{
    static const std::array<ButtonInfo, 11> table{{
        {DialogButton::Yes, ModalResult::Yes, {{"&Yes", "&Sí", "&Yes"}}},
        {DialogButton::No, ModalResult::No, {{"&No", "&No", "&No"}}},
        {DialogButton::OK, ModalResult::OK, {{"OK", "OK", "OK"}}},
        {DialogButton::Cancel, ModalResult::Cancel, {{"Cancel", "Cancelar", "Cancel"}}},
        {DialogButton::Abort, ModalResult::Abort, {{"&Abort", "&Abortar", "&Abort"}}},
        {DialogButton::Retry, ModalResult::Retry, {{"&Retry", "&Reintente", "&Retry"}}},
        {DialogButton::Ignore, ModalResult::Ignore, {{"&Ignore", "&Pasar por alto", "&Ignore"}}},
        {DialogButton::All, ModalResult::All, {{"&All", "&Todo", "&All"}}},
        {DialogButton::NoToAll, ModalResult::NoToAll, {{"N&o to All", "N&o a todo", "N&o to All"}}},
        {DialogButton::YesToAll, ModalResult::YesToAll, {{"Yes to &All", "Sí &a todo", "Yes to &All"}}},
        {DialogButton::Help, ModalResult::None, {{"&Help", "&Ayudar", "&Help"}}},
    }};
    return table;
}

QString pick(const Captions &captions, int language)
{
    // Languages count from 1, the array from 0: language 2 gives index 1, the Spanish text; 0 or 4
    // lies outside 1 to 3 and falls back to index 0.
    const int index = language >= 1 && language <= int(captions.texts.size()) ? language - 1 : 0;
    return QString::fromUtf8(captions.texts[index]);
}

QMessageBox::Icon iconOf(DialogType type)
{
    switch (type) {
    case DialogType::Warning: return QMessageBox::Warning;
    case DialogType::Error: return QMessageBox::Critical;
    case DialogType::Information: return QMessageBox::Information;
    case DialogType::Confirmation: return QMessageBox::Question;
    case DialogType::Custom: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString dialogCaption(DialogType type, int language)
{
    return pick(typeCaptions(type), language);
}

QString buttonCaption(DialogButton button, int language)
{
    for (const ButtonInfo &info : buttonTable())
        if (info.button == button)
            return pick(info.captions, language);
    return {};
}

ModalResult messageDialog(const QString &text, DialogType type, DialogButtons buttons, const QString &technicalText)
{
    const int language = LanguageDispatcher::main().activeLanguage();
    MessageRequest request;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.caption = type == DialogType::Custom ? QApplication::applicationName() : dialogCaption(type, language);
    // Walking the table, not the flags, fixes the order: No | Yes still lists "&Yes" before "&No",
    // matching the buttons made below.
    for (const ButtonInfo &info : buttonTable())
        if (buttons.testFlag(info.button))
            request.buttonCaptions << pick(info.captions, language);
    request.technicalText = technicalText;

    // Asked before the message box is built, so an installed answerer's result is returned as it
    // is.
    if (const auto &answerer = DialogSeam::messageAnswerer())
        return answerer(request);

    QMessageBox box(iconOf(type), request.caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    // Buttons added by text and role are not standard buttons, so exec()'s return value does not
    // identify them; each pointer is kept with its result instead.
    std::vector<std::pair<QAbstractButton *, ModalResult>> made;
    for (const ButtonInfo &info : buttonTable()) {
        if (!buttons.testFlag(info.button))
            continue;
        // Qt lets Escape press the box's only RejectRole button, so in a Yes/No box Escape answers
        // No.
        const auto role = info.result == ModalResult::Yes || info.result == ModalResult::OK ? QMessageBox::AcceptRole
                          : info.result == ModalResult::Cancel || info.result == ModalResult::No ? QMessageBox::RejectRole
                          : info.button == DialogButton::Help ? QMessageBox::HelpRole
                          : QMessageBox::ActionRole;
        made.emplace_back(box.addButton(pick(info.captions, language), role), info.result);
    }
    QAbstractButton *copy = nullptr;
    // Left out of made, since this button has no result to return.
    if (!technicalText.isEmpty())
        copy = box.addButton(QStringLiteral("Copiar informações técnicas"), QMessageBox::ActionRole);
    // Copying is not an answer: the dialog comes back until the user chooses a button that is.
    do {
        box.exec();
        // The null test matters here and in the loop condition: with no copy button, a box closed
        // without a clicked button would otherwise compare null with null and repeat.
        if (copy != nullptr && box.clickedButton() == copy)
            setClipboardText(technicalText);
    } while (copy != nullptr && box.clickedButton() == copy);
    for (const auto &[button, result] : made)
        if (box.clickedButton() == button)
            return result;
    // Reached when clickedButton() matches no entry, as when the window closes without a button.
    return ModalResult::Cancel;
}

} // namespace ui
