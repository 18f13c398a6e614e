#pragma once
#include <QLabel>

namespace ui {

// Static text. With autoSize on (the default) the label grows to fit its caption; a fixed-size
// label keeps its box.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(const QString &name, const QString &caption, QWidget *parent);

    void setCaption(const QString &text);
    QString caption() const { return text(); }
    void setAutoSize(bool on);

private:
    bool autoSize = true;
};

} // namespace ui
