/*
 * Sits between the code under test and a real connection: prepare notes the SQL, throws if a
 * failure was asked for, and otherwise goes on to the wrapped session. Statements come back
 * wrapped, so their binds are noted in the same connection. Siblings write to a separate list
 * under a mutex; the parent's own lists have no lock. Statements and siblings hold a reference to
 * the connection that made them, which must outlive them.
 */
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
        // Noted before the inner bind, so a value whose bind throws is still listed.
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

namespace {

// Throws error when it is set and sql holds piece (any statement for an empty piece).
void failIfAsked(const QString &sql, const QString &piece, const QString &error)
{
    if (!error.isEmpty() && (piece.isEmpty() || sql.contains(piece, Qt::CaseInsensitive)))
        throw db::Error(error);
}

} // namespace

std::unique_ptr<db::Statement> RecordingConnection::prepare(const QString &sql)
{
    // Recorded before the failure check, so a statement made to fail still shows in statements().
    prepared.append(sql);
    failIfAsked(sql, failingPiece, failure);
    return std::make_unique<RecordingStatement>(*this, target.prepare(sql));
}

// A sibling session of a recording connection: owns the wrapped sibling, fails as its parent did
// when it opened, and keeps its statements in the parent's sibling list.
class RecordingSibling : public db::Connection {
public:
    // The failure settings are copied here: a later failWhen on the parent does not reach this
    // sibling, and prepare can read them without the lock.
    RecordingSibling(RecordingConnection &parent, std::unique_ptr<db::Connection> session)
        : owner(parent), inner(std::move(session)), failingPiece(parent.failingPiece), failure(parent.failure)
    {
    }
    std::unique_ptr<db::Statement> prepare(const QString &sql) override
    {
        {
            // Held for the append only, so siblings do not wait for each other's inner prepare.
            QMutexLocker guard(&owner.siblingLock);
            owner.siblingPrepared.append(sql);
        }
        failIfAsked(sql, failingPiece, failure);
        return inner->prepare(sql);
    }
    QString sessionUser() const override { return inner->sessionUser(); }

private:
    RecordingConnection &owner;
    std::unique_ptr<db::Connection> inner;
    QString failingPiece;
    QString failure;
};

std::unique_ptr<db::Connection> RecordingConnection::openSibling()
{
    if (!siblingsOffered)
        return nullptr;
    std::unique_ptr<db::Connection> sibling = target.openSibling();
    if (!sibling)
        return nullptr;
    return std::make_unique<RecordingSibling>(*this, std::move(sibling));
}

QStringList RecordingConnection::siblingStatements() const
{
    QMutexLocker guard(&siblingLock);
    // The copy is made while the lock is held.
    return siblingPrepared;
}

} // namespace support
