#pragma once
#include <QToolButton>
#include <functional>

namespace ui {

// A flat tool bar button that never takes the focus: a caption with an "&" accelerator (working
// only while enabled), a hint shown as tool tip when showHint is on, and a click handler that a
// program may capture and replace.
class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint)
public:
    SpeedButton(const QString &name, QWidget *parent);

    void setCaption(const QString &text) { setText(text); }
    QString caption() const { return text(); }
    void setHint(const QString &text);
    QString hint() const { return hintText; }
    void setShowHint(bool on);
    bool showHint() const { return hintShown; }

    // Runs the click handler as the program's own call, also when the button is disabled; an
    // exception travels to the caller.
    void performClick();
    // The handler a user's click (or the accelerator) runs, through Application::invoke.
    std::function<void()> onClick;

private:
    void updateToolTip();
    QString hintText;
    bool hintShown = false;
};

} // namespace ui
