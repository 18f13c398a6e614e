#pragma once
#include <QWidget>

namespace ui {

// A decorative line or frame. BottomLine draws an etched line along the bottom edge.
class Bevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine };

    Bevel(const QString &name, QWidget *parent);
    void setShape(Shape shape) { form = shape; update(); }
    Shape shape() const { return form; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape form = Shape::Box;
};

} // namespace ui
