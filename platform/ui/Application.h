#pragma once
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace ui {

class Form;

// The module's application object. It owns the forms created without an owner, runs every event
// handler through invoke() so that no C++ exception crosses Qt's event delivery, and routes the
// exceptions it catches to the installed exception handler.
class Application {
public:
    using ExceptionHandler = std::function<void(std::exception_ptr error)>;

    static Application &instance();

    // Creates a form in two phases: construction lays out the components (base class first, then
    // the descendant), then the create event runs once on the finished object. The form belongs to
    // owner (freed with it) or, without one, to the application. An exception from the create event
    // goes to the exception handler; the form is still returned.
    template <class FormType, class... Arguments>
    FormType *createForm(Form *owner = nullptr, Arguments &&...arguments)
    {
        auto *form = new FormType(std::forward<Arguments>(arguments)...);
        adopt(form, owner);
        runCreateEvent(form);
        return form;
    }

    // As createForm, but an exception of the create event frees the form and travels to the caller,
    // for callers that must clean up after a form that could not be made.
    template <class FormType, class... Arguments>
    FormType *createFormRaising(Form *owner = nullptr, Arguments &&...arguments)
    {
        auto *form = new FormType(std::forward<Arguments>(arguments)...);
        adopt(form, owner);
        runCreateEventRaising(form);
        return form;
    }

    // Runs handler. Returns true when it completed; false when it raised: a SilentAbort ends quietly,
    // any other exception goes to handleException(). Never throws.
    bool invoke(const std::function<void()> &handler) noexcept;
    // Reports error: a SilentAbort is ignored; anything else goes to the installed exception handler
    // or, while none is installed, to a plain error message box with the exception's text. When the
    // handler itself fails, a plain error box says so (handlerFailedText()) and offers both the
    // original error's text and the handler's failure through "Copiar informações técnicas".
    void handleException(std::exception_ptr error) noexcept;
    void setExceptionHandler(ExceptionHandler handler) { exceptionHandler = std::move(handler); }
    bool hasExceptionHandler() const { return bool(exceptionHandler); }

    // The text a user sees for an exception: the server's message of a db::Error, what() of a
    // standard exception, a fixed text for anything else.
    static QString exceptionText(std::exception_ptr error);
    // What the plain box says when the installed exception handler failed.
    static QString handlerFailedText();

    // Runs a control's exit handler because the focus left the control. While a caller waits for
    // exit handlers (see ExitCapture), the first exception is kept for that caller; otherwise it is
    // reported as invoke() does. Never throws.
    void runExitHandler(const std::function<void()> &handler) noexcept;

    // While alive, exceptions of exit handlers are captured instead of reported; rethrow() throws the
    // first one captured (if any) to the caller that moved the focus.
    class ExitCapture {
    public:
        ExitCapture();
        ~ExitCapture();
        ExitCapture(const ExitCapture &) = delete;
        ExitCapture &operator=(const ExitCapture &) = delete;
        void rethrow();

    private:
        friend class Application;
        ExitCapture *outer = nullptr;
        std::exception_ptr captured;
    };

    // Delivers every pending window message and event, then returns.
    void processMessages();

    // Frees every form the application still owns (each with its destroy event).
    void freeForms();
    // The forms the application owns, oldest first.
    std::vector<Form *> forms() const;

    // Ownership bookkeeping used by Form; not for direct use.
    void adopt(Form *form, Form *owner);
    void forget(Form *form);

private:
    Application();
    void runCreateEvent(Form *form);
    void runCreateEventRaising(Form *form);

    ExceptionHandler exceptionHandler;
    std::vector<QPointer<Form>> ownedForms;
    ExitCapture *exitCapture = nullptr;
};

} // namespace ui
