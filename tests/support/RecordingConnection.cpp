#include "tests/support/RecordingConnection.h"

#include "platform/db/Error.h"

namespace support {

class RecordingStatement : public db::Statement {
public:
    RecordingStatement(RecordingConnection &owner, std::unique_ptr<db::Statement> statement)
        : connection(owner), inner(std::move(statement))
    {
    }
    void bind(const QString &name, const db::Variant &value) override
    {
        connection.bound.append({name, value.toString()});
        inner->bind(name, value);
    }
    bool step() override { return inner->step(); }
    int columnCount() const override { return inner->columnCount(); }
    QString columnName(int column) const override { return inner->columnName(column); }
    db::Variant::Kind columnKind(int column) const override { return inner->columnKind(column); }
    db::Variant value(int column) const override { return inner->value(column); }
    int rowsAffected() const override { return inner->rowsAffected(); }

private:
    RecordingConnection &connection;
    std::unique_ptr<db::Statement> inner;
};

std::unique_ptr<db::Statement> RecordingConnection::prepare(const QString &sql)
{
    prepared.append(sql);
    if (!failure.isEmpty() && (failingPiece.isEmpty() || sql.contains(failingPiece, Qt::CaseInsensitive)))
        throw db::Error(failure);
    return std::make_unique<RecordingStatement>(*this, target.prepare(sql));
}

} // namespace support
