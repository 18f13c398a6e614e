/*
 * Runs the life of a top-level window: its frame, key routing, modal loop, closing and
 * destruction. Closing goes through closeEvent(), which asks the handlers and then ends a modal
 * showing or schedules deletion, while setModalResult() ends the loop without asking them. Keys
 * are seen ahead of the focused control through an application-wide event filter. free() and
 * release() both run the destroy event and free the owned forms before the object is torn down.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Alignment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/PopupMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace ui {

Form::Form() : QWidget(nullptr, Qt::Window)
{
    updateWindowFlags();
}

Form::~Form()
{
    if (previewKeys)
        qApp->removeEventFilter(this);
    // Wakes a showModal() still on the stack; it finds its guarded pointer cleared and returns
    // Cancel without touching the form.
    if (modalLoop)
        modalLoop->exit();
    if (owner) {
        // Entries of forms that are already gone are swept out along with this one.
        std::erase_if(owner->ownedForms, [this](const QPointer<Form> &item) { return item == this || !item; });
    } else {
        Application::instance().forget(this);
    }
}

void Form::setClientSize(int widthPixels, int heightPixels)
{
    if (border == BorderStyle::Single || border == BorderStyle::Dialog)
        setFixedSize(widthPixels, heightPixels);
    else
        resize(widthPixels, heightPixels);
}

void Form::setBorderStyle(BorderStyle style)
{
    border = style;
    if (style == BorderStyle::Single || style == BorderStyle::Dialog)
        setFixedSize(size());
    else {
        // Lifts the fixed minimum and maximum size that a Single or Dialog border leaves behind;
        // without this the window could not be resized.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    updateWindowFlags();
}

void Form::setBorderIcons(BorderIcons value)
{
    icons = value;
    updateWindowFlags();
}

void Form::updateWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (border == BorderStyle::None)
        flags = Qt::Window | Qt::FramelessWindowHint;
    else if (border == BorderStyle::Dialog)
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Minimize and Maximize count only together with SystemMenu, and a Dialog border gets neither
    // button.
    if (border != BorderStyle::None && icons.testFlag(BorderIcon::SystemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (border != BorderStyle::Dialog && icons.testFlag(BorderIcon::Minimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (border != BorderStyle::Dialog && icons.testFlag(BorderIcon::Maximize))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // Qt hides a visible window when its flags are set, so the visibility is read beforehand and
    // the window shown again.
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

void Form::setKeyPreview(bool on)
{
    if (on == previewKeys)
        return;
    previewKeys = on;
    updateKeyFilter();
}

// Key preview and the pop-up menu share one filter, so switching one off must leave it installed
// while the other still needs it.
void Form::updateKeyFilter()
{
    // Keys go to the focused control first in Qt; an application-wide filter lets the form see them
    // before any of its controls does (key preview, and the pop-up menu's shortcuts).
    qApp->removeEventFilter(this);
    if (previewKeys || popup != nullptr)
        qApp->installEventFilter(this);
}

void Form::setPopupMenu(PopupMenu *menu)
{
    if (popup)
        popup->detachFrom(this);
    popup = menu;
    updateKeyFilter();
    if (popup)
        popup->attachTo(this);
}

void Form::setActiveControl(QWidget *control)
{
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

void Form::clearActiveControl()
{
    Application::ExitCapture capture;
    if (QWidget *control = focusWidget()) {
        // The form remembers its focus widget even while its window is inactive. Such a control
        // has no real focus to clear, so the form itself takes its place as the remembered one.
        if (control->hasFocus())
            control->clearFocus();
        else
            setFocus(Qt::OtherFocusReason);
    }
    capture.rethrow();
}

void Form::selectNextControl(bool forward)
{
    focusNextPrevChild(forward);
}

ModalResult Form::showModal()
{
    // Clears the result of an earlier showing, which would otherwise keep the loop from starting.
    result = ModalResult::None;
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    QEventLoop loop;
    QEventLoop *const outer = modalLoop; // a form shown again from within its own modal loop
    modalLoop = &loop;
    QPointer<Form> self(this);
    if (const auto &answerer = DialogSeam::modalAnswerer()) {
        // The zero timer fires only once the loop runs, so the answerer acts inside it. With the
        // loop as its context, the call is dropped if the loop never starts.
        QTimer::singleShot(0, &loop, [self, answerer] {
            if (!self)
                return;
            Application::instance().invoke([&] { answerer(*self); });
            // Without a result from the answerer, the close handlers get their say first; if they
            // refuse, Cancel is forced so that the loop still ends.
            if (self && self->result == ModalResult::None)
                self->closeForm();
            if (self && self->result == ModalResult::None)
                self->setModalResult(ModalResult::Cancel);
        });
    }
    // onShow may already have set a result, before modalLoop pointed to this loop. Entering it
    // then would wait for an exit that has already been asked for.
    if (result == ModalResult::None)
        loop.exec(QEventLoop::DialogExec);
    // The form may have been destroyed while the loop ran, so no member may be used before this
    // check.
    if (!self)
        return ModalResult::Cancel;
    modalLoop = outer;
    hide();
    setWindowModality(Qt::NonModal);
    return result;
}

void Form::setModalResult(ModalResult value)
{
    result = value;
    // None only resets the stored result and leaves a running loop alone.
    if (modalLoop && value != ModalResult::None)
        modalLoop->exit();
}

bool Form::closeForm()
{
    return close();
}

void Form::release()
{
    deleteLater();
}

void Form::free()
{
    runDestroyEvent();
    freeOwnedForms();
    delete this;
}

void Form::adopt(Form *form)
{
    form->owner = this;
    ownedForms.emplace_back(form);
}

void Form::runCreateEvent()
{
    Application::instance().invoke(onCreate);
}

void Form::runDestroyEvent()
{
    if (destroyed)
        return;
    // Set before the handler runs, so a nested call from within onDestroy does not raise the event
    // again.
    destroyed = true;
    Application::instance().invoke(onDestroy);
}

void Form::freeOwnedForms()
{
    // Frees the last adopted form first. Each entry leaves the list before free(), because the
    // destructor of an owned form also erases from this list.
    while (!ownedForms.empty()) {
        QPointer<Form> form = ownedForms.back();
        ownedForms.pop_back();
        if (form)
            form->free();
    }
}

bool Form::event(QEvent *event)
{
    // release() arrives here. The base class deletes the object on this event, so the destroy
    // event and the owned forms must come first.
    if (event->type() == QEvent::DeferredDelete) {
        runDestroyEvent();
        freeOwnedForms();
    }
    return QWidget::event(event);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    // A control must not keep for itself a key that the form's pop-up menu has as a shortcut (a
    // line edit takes Ctrl+Z as undo): the menu's shortcuts work anywhere in the form.
    if (event->type() == QEvent::ShortcutOverride && popup != nullptr) {
        auto *receiver = qobject_cast<QWidget *>(watched);
        if (receiver && receiver->window() == this && popupHasShortcut(static_cast<QKeyEvent *>(event))) {
            // Left unaccepted, the override lets Qt go on to match the key as a shortcut;
            // returning true keeps the control from claiming it.
            event->ignore();
            return true;
        }
    }
    if (previewKeys && !resendingKey && event->type() == QEvent::KeyPress) {
        auto *receiver = qobject_cast<QWidget *>(watched);
        // Only the first delivery, to the focused control; the propagation to parents is not a new key.
        if (receiver && receiver->window() == this && receiver == (focusWidget() ? focusWidget() : this))
            return previewKey(receiver, static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool Form::popupHasShortcut(const QKeyEvent *event) const
{
    for (const MenuItem *item : popup->items()) {
        if (item->answers(*event))
            return true;
    }
    return false;
}

bool Form::previewKey(QWidget *receiver, QKeyEvent *event)
{
    int key = event->key();
    if (onKeyDown) {
        // When invoke() returns false the key is swallowed. Of the values the handler may give
        // key, only 0 has an effect; another key code is not passed on.
        if (!Application::instance().invoke([&] { onKeyDown(key, event->modifiers()); }))
            return true;
        if (key == 0)
            return true;
    }
    QChar character = typedCharacter(event);
    if (!onKeyPress || character.isNull())
        return false;
    const QChar typed = character;
    if (!Application::instance().invoke([&] { onKeyPress(character); }))
        return true;
    if (character.isNull())
        return true;
    if (character == typed)
        return false;
    // The handler changed the character: the control receives the new one instead.
    QKeyEvent changed(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    // The new event passes through the same application-wide filter, and the flag keeps it from
    // being previewed again. If onKeyPress turns "," into ".", the control gets a press with the
    // text "." and the original press is dropped.
    resendingKey = true;
    QCoreApplication::sendEvent(receiver, &changed);
    resendingKey = false;
    return true;
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; it
    // neither moves the form nor runs onShow.
    if (event->spontaneous())
        return;
    alignChildren(this);
    // A maximised window takes the screen's room as it is: moving it would push it off.
    if (placement == Position::ScreenCenter && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(room.center());
            // Larger than the screen, it keeps its top left corner (title, toolbar) in sight.
            move(std::max(frame.left(), room.left()), std::max(frame.top(), room.top()));
        }
    }
    Application::instance().invoke(onShow);
}

void Form::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    // A false return from invoke() keeps the form open, whatever the handler had put in canClose.
    if (onCloseQuery && !Application::instance().invoke([&] { onCloseQuery(canClose); }))
        canClose = false;
    if (!canClose) {
        event->ignore();
        return;
    }
    CloseAction action = CloseAction::Hide;
    if (onClose && !Application::instance().invoke([&] { onClose(action); }))
        action = CloseAction::None;
    if (action == CloseAction::None) {
        event->ignore();
        return;
    }
    event->accept();
    // A result that is already set survives the close; only None becomes Cancel.
    if (modalLoop && result == ModalResult::None)
        setModalResult(ModalResult::Cancel);
    // Deletion is deferred because the form is still handling this event.
    if (action == CloseAction::Free)
        release();
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    alignChildren(this);
}

} // namespace ui
