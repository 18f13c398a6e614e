#pragma once
#include "platform/ui/MessageRequest.h"
#include "platform/ui/ModalResult.h"

#include <functional>

class QObject;

namespace ui {

class Form;

// The one place where modal interaction can be answered by a program instead of a person. Tests
// install answerers; production code never does.
namespace DialogSeam {

using MessageAnswerer = std::function<ModalResult(const MessageRequest &request)>;
// Runs inside the modal loop of a form shown with Form::showModal(), as a user would act: it may
// click buttons, type, or set the modal result. If it leaves the modal result at None, the form is
// closed (the result becomes Cancel).
using ModalAnswerer = std::function<void(Form &form)>;

// Answers a system dialog (PrintDialog, SaveDialog) instead of the user: it may fill the dialog's
// fields and returns whether the dialog was confirmed.
using SystemDialogAnswerer = std::function<bool(QObject &dialog)>;

// Installs or, with an empty function, removes the answerer.
void setMessageAnswerer(MessageAnswerer answerer);
void setModalAnswerer(ModalAnswerer answerer);
void setSystemDialogAnswerer(SystemDialogAnswerer answerer);
const MessageAnswerer &messageAnswerer();
const ModalAnswerer &modalAnswerer();
const SystemDialogAnswerer &systemDialogAnswerer();

} // namespace DialogSeam
} // namespace ui
