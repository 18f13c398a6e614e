#pragma once
#include "platform/ui/Application.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <functional>

namespace ui {

// True when a focus event means the focus moved between controls, not that the window was
// (de)activated or a menu opened: only such moves run enter and exit handlers.
inline bool isControlFocusMove(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// The character a key press types, as key handlers see it: the control characters of Backspace
// (8), Tab (9), Enter (13), Escape (27) and Ctrl+letter (1 to 26), else the key's text; the null
// character for keys that type nothing (arrows, function keys, Tab).
QChar typedCharacter(const QKeyEvent *event);

// Adds the handlers every focusable control of a form has to a Qt widget: enter and exit (run when
// the focus moves between controls; an exit handler's exception reaches a caller waiting for it,
// see Form::clearActiveControl), key down and key press (the handler may consume a key by setting
// it to 0 or the null character, or change the typed character). Subclasses refine the steps with
// entering(), exitAllowed() and filterKey().
template <class Base>
class Control : public Base {
public:
    explicit Control(QWidget *parent = nullptr) : Base(parent) {}

    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void(int &key, Qt::KeyboardModifiers modifiers)> onKeyDown;
    std::function<void(QChar &key)> onKeyPress;

protected:
    // Runs when the focus arrives, before onEnter.
    virtual void entering() {}
    // Runs when the focus leaves; false stops the exit (onExit does not run).
    virtual bool exitAllowed() { return true; }
    // The control's own step after onKeyPress; may change the character or set it to null.
    virtual void filterKey(QChar &) {}

    // True while the last focus arrival counted as entering the control.
    bool enteredNow() const { return lastArrivalEntered; }

    // A window (re)activation that gives back the focus the control already had is no entry; the
    // first focus of a newly shown window is one.
    void focusInEvent(QFocusEvent *event) override
    {
        lastArrivalEntered = isControlFocusMove(event) || !entered;
        if (lastArrivalEntered)
            entering();
        Base::focusInEvent(event);
        if (lastArrivalEntered) {
            entered = true;
            Application::instance().invoke(onEnter);
        }
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        if (!isControlFocusMove(event)) {
            Base::focusOutEvent(event);
            return;
        }
        if (!exitAllowed())
            return;
        entered = false;
        Base::focusOutEvent(event);
        Application::instance().runExitHandler(onExit);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        Application &application = Application::instance();
        int key = event->key();
        if (onKeyDown && (!application.invoke([&] { onKeyDown(key, event->modifiers()); }) || key == 0))
            return;
        QChar character = typedCharacter(event);
        if (character.isNull()) {
            Base::keyPressEvent(event);
            return;
        }
        const QChar typed = character;
        if (!application.invoke([&] {
                if (onKeyPress)
                    onKeyPress(character);
                if (!character.isNull())
                    filterKey(character);
            }))
            return;
        if (character.isNull())
            return;
        if (character == typed) {
            Base::keyPressEvent(event);
            return;
        }
        QKeyEvent changed(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        Base::keyPressEvent(&changed);
    }

private:
    bool entered = false;
    bool lastArrivalEntered = false;
};

} // namespace ui
