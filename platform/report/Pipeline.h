#pragma once
#include "platform/db/Query.h"

#include <QString>

namespace report {

// A report's view of a query: walks its rows from the first and reads the current row's fields.
// With closeWhenDone the query is closed when the report ends.
class Pipeline {
public:
    Pipeline(QString userName, db::Query &query) : name(std::move(userName)), dataset(&query) {}

    const QString &userName() const { return name; }
    db::Query &query() const { return *dataset; }
    bool closeWhenDone = true;

    // Opens the query when closed (throws db::Error on failure) and stands on its first row.
    void first();
    void next() { dataset->next(); }
    bool eof() const { return !dataset->active() || dataset->eof() || dataset->isEmpty(); }
    // The current row's value of field; null when the query is closed, empty or has no such field.
    db::Variant value(const QString &field) const;
    // The display text of field with a number display format ("" for the plain form).
    QString displayText(const QString &field, const QString &displayFormat) const;
    void close() { dataset->close(); }

private:
    QString name;
    db::Query *dataset;
};

} // namespace report
