#include "platform/ui/DateEdit.h"

#include <cmath>

namespace ui {

DateEdit::DateEdit(const QString &name, QWidget *parent) : Control<QLineEdit>(parent)
{
    setObjectName(name);
    setInputMask(QStringLiteral("00/00/0000;_"));
    connect(this, &QLineEdit::textChanged, this, [this] { Application::instance().invoke(onChange); });
}

db::DateTime DateEdit::date() const
{
    const QDate parsed = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    return parsed.isValid() ? db::DateTime::fromQDate(parsed) : db::DateTime();
}

void DateEdit::setDate(db::DateTime value)
{
    if (value.days() <= 0) {
        clear();
        return;
    }
    setText(db::DateTime(std::floor(value.days())).date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace ui
