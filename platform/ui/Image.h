#pragma once
#include <QImage>
#include <QWidget>

namespace ui {

// A picture, drawn stretched to the box or at its own size, centred.
class Image : public QWidget {
    Q_OBJECT
public:
    Image(const QString &name, QWidget *parent);
    void setPicture(const QImage &picture) { image = picture; update(); }
    const QImage &picture() const { return image; }
    void setStretch(bool on) { stretch = on; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image;
    bool stretch = false;
};

} // namespace ui
