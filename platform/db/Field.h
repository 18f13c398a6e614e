#pragma once
#include "platform/db/Export.h"
#include "platform/db/Variant.h"

#include <QString>

namespace db {

class Query;

// One column of a query's current row.
class NORVA_DB_EXPORT Field {
public:
    Field(Query &owner, int index, const QString &name, Variant::Kind kind);

    const QString &fieldName() const { return name; }
    int index() const { return position; }
    Variant::Kind kind() const { return dataKind; }

    // The caption a grid shows; the field name unless set.
    QString displayLabel() const { return label.isEmpty() ? name : label; }
    void setDisplayLabel(const QString &text) { label = text; }
    bool visible() const { return shown; }
    void setVisible(bool on) { shown = on; }
    // A display format for numbers in the "#,##0.00" style; empty for the plain form.
    void setDisplayFormat(const QString &format) { numberFormat = format; }
    const QString &displayFormat() const { return numberFormat; }

    // The current row's value (null when the query has no current row). The reference lasts until
    // the query moves, fetches or closes.
    const Variant &value() const;
    bool isNull() const { return value().isNull(); }
    double asFloat() const { return value().toNumber(); }
    QString asString() const { return value().toString(); }
    DateTime asDateTime() const { return value().toDateTime(); }
    // The text a user sees: numbers and dates through the module's format settings and the
    // display format; null as the empty text.
    QString displayText() const;

    // Changes the current row's copy of the value; the query must be in edit mode. Never reaches
    // the server.
    void setValue(const Variant &newValue);

private:
    Query &query;
    int position;
    QString name;
    Variant::Kind dataKind;
    QString label;
    QString numberFormat;
    bool shown = true;
};

} // namespace db
