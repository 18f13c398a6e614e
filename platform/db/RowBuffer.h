#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Export.h"

#include <memory>
#include <vector>

namespace db {

// The whole result of a statement that has run, held in memory and read again as a statement: its
// column names and kinds and every row, stepped from the first. A buffer is made on the thread
// that ran the statement and may be read on another.
class NORVA_DB_EXPORT RowBuffer : public Statement {
public:
    // Steps statement to its end (it must be bound and not yet stepped) and keeps what it gave.
    // Throws the statement's db::Error.
    static std::unique_ptr<RowBuffer> readAll(Statement &statement);

    void bind(const QString &name, const Variant &value) override;
    bool step() override;
    int columnCount() const override { return int(names.size()); }
    QString columnName(int column) const override { return names[size_t(column)]; }
    Variant::Kind columnKind(int column) const override { return kinds[size_t(column)]; }
    Variant value(int column) const override { return cells[size_t(current) * names.size() + size_t(column)]; }
    int rowsAffected() const override { return 0; }
    int rowCount() const { return rows; }

private:
    std::vector<QString> names;
    std::vector<Variant::Kind> kinds;
    std::vector<Variant> cells; // row-major
    int rows = 0;
    int current = -1;
};

} // namespace db
