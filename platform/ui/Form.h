#pragma once
#include "platform/ui/ModalResult.h"

#include <QFlags>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QEventLoop;

namespace ui {

class PopupMenu;

// A window of the module. Components are members laid out by the constructors; the create event
// runs afterwards (Application::createForm). Every event handler runs through Application::invoke.
// Destroy a form with free() or release(): those run the destroy event while the whole object
// still exists; a plain delete skips it.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class BorderStyle { Sizeable, Single, Dialog, None };
    enum class BorderIcon { SystemMenu = 0x1, Minimize = 0x2, Maximize = 0x4 };
    Q_DECLARE_FLAGS(BorderIcons, BorderIcon)
    enum class Position { Designed, ScreenCenter };
    enum class CloseAction { None, Hide, Free };

    Form();
    ~Form() override;

    // Window settings.
    void setCaption(const QString &text) { setWindowTitle(text); }
    QString caption() const { return windowTitle(); }
    // The size of the client area in pixels; a single or dialog border keeps it fixed.
    void setClientSize(int widthPixels, int heightPixels);
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return border; }
    void setBorderIcons(BorderIcons icons);
    BorderIcons borderIcons() const { return icons; }
    // ScreenCenter centres the window on its screen each time it is shown (a maximised one is left
    // to the screen); a window larger than the screen keeps its top left corner in sight.
    void setPosition(Position position) { placement = position; }

    // With key preview on, onKeyDown and onKeyPress see every key meant for a control of the form
    // before the control does, and may consume it (key set to 0 / the null character) or change a
    // character.
    void setKeyPreview(bool on);
    bool keyPreview() const { return previewKeys; }

    // The pop-up menu of the form: its items' shortcuts work wherever the focus is in the form.
    void setPopupMenu(PopupMenu *menu);
    PopupMenu *popupMenu() const { return popup; }

    // The control with the focus within the form, or nullptr.
    QWidget *activeControl() const { return focusWidget(); }
    // Moves the focus to control; the previous control's exit handler runs as for a user's move.
    void setActiveControl(QWidget *control);
    // Sets the active control to none: the focused control loses the focus now and its exit handler
    // runs; an exception raised there is thrown to the caller. A control whose exit check fails may
    // take the focus back.
    void clearActiveControl();
    // Moves the focus to the next (or previous) control of the tab order that accepts the focus,
    // wrapping around, as the Tab key does.
    void selectNextControl(bool forward = true);

    // Shows the form modally and returns when its modal result is set or it is closed (then
    // Cancel). A modal answerer of the dialog seam, when installed, acts inside the modal loop.
    ModalResult showModal();
    ModalResult modalResult() const { return result; }
    // Any value but None ends a modal showing.
    void setModalResult(ModalResult value);
    bool isModalShowing() const { return modalLoop != nullptr; }

    // Asks the close-query event, then the close event for the action (Hide by default); a modal
    // showing ends with Cancel unless a result is set. Returns false when the close was refused.
    bool closeForm();
    // Deferred destruction: the form is destroyed once the current event has been handled.
    void release();
    // Destroys the form now: runs the destroy event, frees the forms it owns, deletes it.
    void free();

    // Events; each runs through Application::invoke.
    std::function<void()> onCreate;
    std::function<void()> onShow;
    std::function<void()> onDestroy;
    std::function<void(bool &canClose)> onCloseQuery;
    std::function<void(CloseAction &action)> onClose;
    std::function<void(int &key, Qt::KeyboardModifiers modifiers)> onKeyDown;
    std::function<void(QChar &key)> onKeyPress;

    // Ownership bookkeeping used by Application; not for direct use.
    void adopt(Form *form);
    void runCreateEvent();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateWindowFlags();
    void runDestroyEvent();
    void freeOwnedForms();
    bool previewKey(QWidget *receiver, class QKeyEvent *event);
    bool popupHasShortcut(const class QKeyEvent *event) const;
    void updateKeyFilter();

    BorderStyle border = BorderStyle::Sizeable;
    BorderIcons icons = BorderIcons(BorderIcon::SystemMenu) | BorderIcon::Minimize | BorderIcon::Maximize;
    Position placement = Position::Designed;
    bool previewKeys = false;
    bool resendingKey = false;
    bool destroyed = false;
    PopupMenu *popup = nullptr;
    ModalResult result = ModalResult::None;
    QEventLoop *modalLoop = nullptr;
    QPointer<Form> owner;
    std::vector<QPointer<Form>> ownedForms;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Form::BorderIcons)

} // namespace ui
