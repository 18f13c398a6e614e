#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Export.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThread;

namespace db {

// One statement run ahead of the one who needs its rows: parameter sets queued in the order they
// will be asked for are run on a session of their own, on a thread of their own, while the asker
// does other work; at most `ahead` finished results wait to be taken, so memory stays bounded.
// The runs go in batches (up to `ahead` less the results waiting) that the session starts
// together (Connection::startTogether: one pipeline on PostgreSQL); each run still gives its own
// rows or its own failure, as it would run alone.
class NORVA_DB_EXPORT StatementPrefetch {
public:
    using Parameters = std::vector<std::pair<QString, Variant>>;

    // Takes session (from Connection::openSibling) for its thread alone; sql is the statement text
    // as its session takes it.
    StatementPrefetch(std::unique_ptr<Connection> session, QString sql, int ahead = 4);
    // Stops the statement running, if any (the session's cancel request), drops what was not taken
    // and closes the session.
    ~StatementPrefetch();
    StatementPrefetch(const StatementPrefetch &) = delete;
    StatementPrefetch &operator=(const StatementPrefetch &) = delete;

    // Queues a run with parameters (names without the colon, compared without regard to case or
    // order).
    void queue(Parameters parameters);
    // The rows of the queued run with these parameters, waiting for it when it has not finished;
    // runs queued before it are dropped. nullptr when no queued run has these parameters (the
    // asker then runs the statement itself). Throws the db::Error the run gave.
    std::unique_ptr<Statement> take(const Parameters &parameters);
    // True while a queued run is running on the worker.
    bool running() const;
    // The status line's sentence about where the runs read (see Connection::readingNotice): not
    // empty when they were meant for a hot standby and read on the primary. The same for the
    // object's life: the caller shows it once.
    QString notice() const { return readingNotice; }

private:
    struct Run;
    void runAhead();
    // Runs batch (started, in the order queued) and hands each its rows or failure in turn.
    void runBatch(const std::vector<std::shared_ptr<Run>> &batch);
    // The runs finished and not taken; lock held.
    int readyCount() const;

    std::unique_ptr<Connection> connection;
    const QString readingNotice;
    const QString text;
    const int maximumReady;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Run>> runs; // in the order queued; the finished ones first
    bool stopping = false;
    QThread *worker = nullptr;
};

} // namespace db
