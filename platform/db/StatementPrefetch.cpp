#include "platform/db/StatementPrefetch.h"

#include "platform/db/RowBuffer.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <exception>

namespace db {

struct StatementPrefetch::Run {
    Parameters parameters;
    bool started = false;
    bool finished = false;
    std::unique_ptr<RowBuffer> rows;
    std::exception_ptr failure;
};

namespace {

// Parameters compared without regard to the case of their names or to their order.
StatementPrefetch::Parameters normalised(StatementPrefetch::Parameters parameters)
{
    for (auto &parameter : parameters)
        parameter.first = parameter.first.toUpper();
    std::sort(parameters.begin(), parameters.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return parameters;
}

} // namespace

StatementPrefetch::StatementPrefetch(std::unique_ptr<Connection> session, QString sql, int ahead)
    : connection(std::move(session)), readingNotice(connection->readingNotice()), text(std::move(sql)), maximumReady(ahead < 1 ? 1 : ahead)
{
    worker = QThread::create([this] { runAhead(); });
    worker->start();
}

StatementPrefetch::~StatementPrefetch()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    // The statement running is stopped on the server, so that closing does not wait for it. A
    // cancel that lands just before the statement starts has no effect: it is sent again until the
    // worker is done.
    do
        connection->cancelRunning();
    while (!worker->wait(QDeadlineTimer(20)));
    delete worker;
}

void StatementPrefetch::runAhead()
{
    for (;;) {
        std::vector<std::shared_ptr<Run>> batch;
        {
            std::unique_lock<std::mutex> guard(lock);
            // A new batch starts once half the results allowed wait at most, and fills the rest:
            // the runs of a batch share their round trips, so a batch of one would waste them.
            changed.wait(guard, [this] {
                return stopping
                    || (readyCount() <= maximumReady / 2
                        && std::any_of(runs.begin(), runs.end(), [](const auto &run) { return !run->started; }));
            });
            if (stopping)
                return;
            const int room = maximumReady - readyCount();
            for (const auto &run : runs) {
                if (int(batch.size()) == room)
                    break;
                if (!run->started) {
                    run->started = true;
                    batch.push_back(run);
                }
            }
        }
        runBatch(batch);
    }
}

int StatementPrefetch::readyCount() const
{
    return int(std::count_if(runs.begin(), runs.end(), [](const auto &run) { return run->finished; }));
}

void StatementPrefetch::runBatch(const std::vector<std::shared_ptr<Run>> &batch)
{
    std::vector<std::unique_ptr<Statement>> statements(batch.size());
    std::vector<std::exception_ptr> failures(batch.size());
    std::vector<Statement *> started;
    for (size_t index = 0; index < batch.size(); ++index) {
        try {
            statements[index] = connection->prepare(text);
            for (const auto &[name, value] : batch[index]->parameters)
                statements[index]->bind(name, value);
            started.push_back(statements[index].get());
        } catch (...) {
            failures[index] = std::current_exception();
            statements[index].reset();
        }
    }
    connection->startTogether(started);
    for (size_t index = 0; index < batch.size(); ++index) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopping)
                return; // nobody takes the rest: their statements close unread
        }
        std::unique_ptr<RowBuffer> rows;
        std::exception_ptr failure = failures[index];
        if (!failure) {
            try {
                rows = RowBuffer::readAll(*statements[index]);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        statements[index].reset();
        {
            std::lock_guard<std::mutex> guard(lock);
            batch[index]->rows = std::move(rows);
            batch[index]->failure = failure;
            batch[index]->finished = true;
        }
        changed.notify_all();
    }
}

void StatementPrefetch::queue(Parameters parameters)
{
    auto run = std::make_shared<Run>();
    run->parameters = normalised(std::move(parameters));
    {
        std::lock_guard<std::mutex> guard(lock);
        runs.push_back(std::move(run));
    }
    changed.notify_all();
}

std::unique_ptr<Statement> StatementPrefetch::take(const Parameters &parameters)
{
    const Parameters wanted = normalised(parameters);
    std::unique_lock<std::mutex> guard(lock);
    const auto found = std::find_if(runs.begin(), runs.end(), [&](const auto &run) { return run->parameters == wanted; });
    if (found == runs.end())
        return nullptr;
    const std::shared_ptr<Run> run = *found;
    runs.erase(runs.begin(), found); // a dropped run the worker holds finishes on its own copy
    changed.notify_all();
    changed.wait(guard, [&] { return run->finished; });
    runs.pop_front(); // the asker alone removes runs, so this one is still first
    changed.notify_all();
    if (run->failure)
        std::rethrow_exception(run->failure);
    return std::move(run->rows);
}

bool StatementPrefetch::running() const
{
    std::lock_guard<std::mutex> guard(lock);
    return std::any_of(runs.begin(), runs.end(), [](const auto &run) { return run->started && !run->finished; });
}

} // namespace db
