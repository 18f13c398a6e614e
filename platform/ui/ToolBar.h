#pragma once
#include <QFrame>
#include <QWidget>

namespace ui {

// A tool bar strip: its buttons and dividers sit at the left positions the layout gives them.
class ToolBar : public QWidget {
    Q_OBJECT
public:
    ToolBar(const QString &name, QWidget *parent);

    void setColor(const QColor &color);
    // Puts control at left (pixels) and the top of the bar, width × height pixels.
    void place(QWidget *control, int leftPixels, int widthPixels, int heightPixels);
};

// A thin vertical divider between tool bar buttons.
class ToolDivider : public QFrame {
    Q_OBJECT
public:
    ToolDivider(const QString &name, QWidget *parent);
};

} // namespace ui
