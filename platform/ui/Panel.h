#pragma once
#include "platform/ui/Alignment.h"

#include <QColor>
#include <QFrame>

namespace ui {

// A container with a background colour and an optional bevel; docked children (Alignment.h) are
// re-arranged when it is resized.
class Panel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };

    Panel(const QString &name, QWidget *parent);

    void setColor(const QColor &color);
    void setBevel(Bevel bevel);
    void setCaption(const QString &text) { caption = text; update(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption;
};

} // namespace ui
