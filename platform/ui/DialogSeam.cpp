/*
 * Keeps one answerer per kind of dialog in function-local statics, each built empty on first use,
 * so callers need not care about the order of static initialisation. The getters return references
 * to these slots, so a reference kept across a set call sees the new answerer.
 */
#include "platform/ui/DialogSeam.h"

namespace ui::DialogSeam {
namespace {
MessageAnswerer &messageSlot()
{
    static MessageAnswerer answerer;
    return answerer;
}
ModalAnswerer &modalSlot()
{
    static ModalAnswerer answerer;
    return answerer;
}
SystemDialogAnswerer &systemSlot()
{
    static SystemDialogAnswerer answerer;
    return answerer;
}
} // namespace

void setSystemDialogAnswerer(SystemDialogAnswerer answerer) { systemSlot() = std::move(answerer); }
const SystemDialogAnswerer &systemDialogAnswerer() { return systemSlot(); }
void setMessageAnswerer(MessageAnswerer answerer) { messageSlot() = std::move(answerer); }
void setModalAnswerer(ModalAnswerer answerer) { modalSlot() = std::move(answerer); }
const MessageAnswerer &messageAnswerer() { return messageSlot(); }
const ModalAnswerer &modalAnswerer() { return modalSlot(); }

} // namespace ui::DialogSeam
