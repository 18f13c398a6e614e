#pragma once
#include "platform/db/Connection.h"

#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

namespace support {

// A connection that passes everything to another one and keeps what went through it: the text of
// every statement prepared and every value bound. It can also play a server that stops answering:
// statements whose text holds a given piece, or every statement, fail with an error of the server.
//
// With offerSiblings, openSibling opens a sibling of the wrapped session, wrapped in turn: its
// statements fail the same way (as set when it opens) and are kept apart, in siblingStatements().
class RecordingConnection : public db::Connection {
public:
    explicit RecordingConnection(db::Connection &server) : target(server) {}

    std::unique_ptr<db::Statement> prepare(const QString &sql) override;
    QString sessionUser() const override { return target.sessionUser(); }
    QString serverName() const override { return target.serverName(); }
    std::unique_ptr<db::Connection> openSibling() override;
    bool holdsUncommittedChanges() const override { return target.holdsUncommittedChanges(); }

    void offerSiblings(bool offer) { siblingsOffered = offer; }
    // Statements prepared on the siblings so far, in order (they may run on other threads).
    QStringList siblingStatements() const;

    // Statements prepared so far, in order.
    const QStringList &statements() const { return prepared; }
    // (parameter name, value as text) of every bind, in order.
    const QList<QPair<QString, QString>> &binds() const { return bound; }
    void forget()
    {
        prepared.clear();
        bound.clear();
    }

    // Statements whose text contains piece (without regard to case) fail with error; an empty piece
    // makes every statement fail. An empty error ends the failing.
    void failWhen(const QString &piece, const QString &error)
    {
        failingPiece = piece;
        failure = error;
    }

private:
    friend class RecordingStatement;
    friend class RecordingSibling;
    db::Connection &target;
    bool siblingsOffered = false;
    mutable QMutex siblingLock;
    QStringList siblingPrepared;
    QStringList prepared;
    QList<QPair<QString, QString>> bound;
    QString failingPiece;
    QString failure;
};

} // namespace support
