#pragma once
#include "platform/db/Export.h"
#include "platform/db/Variant.h"

#include <QString>

namespace db {

// A named statement parameter. One value serves every occurrence of the name in the statement.
class NORVA_DB_EXPORT Param {
public:
    explicit Param(const QString &name) : paramName(name) {}

    const QString &name() const { return paramName; }
    void setFloat(double number) { setValue(Variant(number)); }
    void setText(const QString &text) { setValue(Variant(text)); }
    void setDate(DateTime date) { setValue(Variant(date)); }
    void setValue(const Variant &newValue) { current = newValue; isBound = true; }
    // Forgets the value: the parameter is unbound again.
    void clear() { current = Variant(); isBound = false; }

    const Variant &value() const { return current; }
    bool bound() const { return isBound; }

private:
    QString paramName;
    Variant current;
    bool isBound = false;
};

} // namespace db
