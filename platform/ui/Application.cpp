/*
 * Keeps the forms that have no owner and is the point where exceptions from event handlers stop.
 * invoke() passes what it catches to handleException(), which tries the installed handler first
 * and falls back to a message box. Exit handlers take a second path: while an ExitCapture is alive
 * their first exception waits there until rethrow() hands it to the code that moved the focus.
 * Forms enter through adopt(), get their create event, and leave through forget() or freeForms().
 */
#include "platform/ui/Application.h"

#include <QFont>

#include "platform/db/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ui {

Application &Application::instance()
{
    static Application application;
    return application;
}

Application::Application()
{
    // The forms are laid out in pixels for "MS Sans Serif", which this platform lacks; its
    // fallback (DejaVu Sans) is much wider and labels would run into the fields beside them.
    // Liberation Sans keeps the widths close to the layout's.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

bool Application::invoke(const std::function<void()> &handler) noexcept
{
    // An empty handler counts as completed, so controls can pass their unset callbacks without
    // testing them.
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

void Application::handleException(std::exception_ptr error) noexcept
{
    // Rethrowing is the way to learn the type behind an exception_ptr; error must not be null. Any
    // type other than SilentAbort falls through to the reporting below.
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        return;
    } catch (...) {
    }
    if (exceptionHandler) {
        try {
            exceptionHandler(error);
            return;
        } catch (...) {
            // The handler could not show the error (its message lookup failed, say): the user still
            // learns that something failed, and support gets both texts.
            const QString technical = QStringLiteral("Erro original: %1\r\nFalha ao obter a mensagem: %2")
                                          .arg(exceptionText(error), exceptionText(std::current_exception()));
            try {
                // The failure text is already built here, while the handler's exception is still
                // the current one. A message box that throws is swallowed, because this function
                // is noexcept and an escaping exception would end the process.
                messageDialog(handlerFailedText(), DialogType::Error, DialogButton::OK, technical);
            } catch (...) {
            }
            return;
        }
    }
    try {
        messageDialog(exceptionText(error), DialogType::Error, DialogButton::OK);
    } catch (...) {
    }
}

QString Application::handlerFailedText()
{
    return QStringLiteral("Ocorreu um erro, mas não foi possível obter do servidor a mensagem que o explica.\n"
                          "Use \"Copiar informações técnicas\" e envie o texto ao suporte.");
}

QString Application::exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::Error &failure) {
        // This clause precedes the general one so that message() is used even if the type is also
        // a std::exception.
        return failure.message();
    } catch (const std::exception &failure) {
        return QString::fromLocal8Bit(failure.what());
    } catch (...) {
    }
    return QStringLiteral("Erro desconhecido.");
}

void Application::runExitHandler(const std::function<void()> &handler) noexcept
{
    if (!handler)
        return;
    // With nobody waiting, the exception is reported like that of any other handler.
    if (!exitCapture) {
        invoke(handler);
        return;
    }
    try {
        handler();
    } catch (...) {
        // Later exceptions are dropped: the first is the one the waiting caller receives.
        if (!exitCapture->captured)
            exitCapture->captured = std::current_exception();
    }
}

// Captures nest as a linked stack: each remembers the one it replaces and the destructor puts that
// one back. They must therefore be destroyed in reverse order of creation, as local variables are.
Application::ExitCapture::ExitCapture()
{
    Application &application = Application::instance();
    outer = application.exitCapture;
    application.exitCapture = this;
}

Application::ExitCapture::~ExitCapture()
{
    Application::instance().exitCapture = outer;
}

void Application::ExitCapture::rethrow()
{
    if (captured) {
        // Cleared before throwing, so a second rethrow() does nothing; the local copy keeps the
        // exception alive meanwhile.
        auto error = captured;
        captured = nullptr;
        std::rethrow_exception(error);
    }
}

void Application::processMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::freeForms()
{
    // Newest first, as owners free what they own in reverse order of creation.
    while (!ownedForms.empty()) {
        QPointer<Form> form = ownedForms.back();
        // Removed before free() runs, so every pass shortens the list and the loop ends whatever
        // free() does to it. The QPointer is null when the form was already destroyed.
        ownedForms.pop_back();
        if (form)
            form->free();
    }
}

std::vector<Form *> Application::forms() const
{
    std::vector<Form *> result;
    for (const auto &form : ownedForms)
        if (form)
            result.push_back(form);
    return result;
}

void Application::adopt(Form *form, Form *owner)
{
    if (owner)
        owner->adopt(form);
    else
        ownedForms.emplace_back(form);
}

void Application::forget(Form *form)
{
    // Entries whose form has already been destroyed are swept out along with the requested one.
    std::erase_if(ownedForms, [form](const QPointer<Form> &item) { return item == form || !item; });
}

void Application::runCreateEvent(Form *form)
{
    form->runCreateEvent();
}

void Application::runCreateEventRaising(Form *form)
{
    try {
        if (form->onCreate)
            form->onCreate();
    } catch (...) {
        // The caller never receives the pointer, so the form is released here before the same
        // exception travels on. onCreate is called directly because invoke() would swallow it.
        form->free();
        throw;
    }
}

} // namespace ui
