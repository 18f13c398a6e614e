#include "platform/report/DetailPrefetch.h"

#include "platform/db/Database.h"

namespace report {

namespace {

// A query's parameters as the prefetch compares them.
db::StatementPrefetch::Parameters currentParameters(db::Query &query)
{
    db::StatementPrefetch::Parameters values;
    for (int index = 0; index < query.paramCount(); ++index)
        values.emplace_back(query.param(index).name(), query.param(index).value());
    return values;
}

} // namespace

DetailPrefetch::DetailPrefetch(db::Query &driverQuery, db::Query &groupQuery, QString breakField,
                               ParametersOfRow parametersOfRow, int ahead)
    : driver(driverQuery), group(groupQuery), breakName(std::move(breakField)), parameters(std::move(parametersOfRow)),
      groupsAhead(ahead < 1 ? 1 : ahead)
{
    db::Database *database = db::Database::find(group.databaseName());
    if (database == nullptr || !database->connected() || !driver.active() || driver.findField(breakName) == nullptr)
        return;
    // What the report's session changed and has not committed, a sibling would not see.
    if (database->connection().holdsUncommittedChanges())
        return;
    std::unique_ptr<db::Connection> sibling;
    try {
        sibling = database->connection().openSibling();
    } catch (const std::exception &) {
        // The report's own session still runs every statement, and reports its own failures.
    }
    if (!sibling)
        return;
    prefetch = std::make_unique<db::StatementPrefetch>(std::move(sibling), group.sql().text(), groupsAhead);
    listenTo(&driver);
    group.statementSource = [this](db::Query &query) { return rowsFor(query); };
    queueAhead();
}

DetailPrefetch::~DetailPrefetch()
{
    stop();
}

void DetailPrefetch::stop()
{
    if (!prefetch)
        return;
    group.statementSource = nullptr;
    listenTo(nullptr);
    prefetch.reset();
}

void DetailPrefetch::queueAhead()
{
    const int breakColumn = driver.findField(breakName)->index();
    while (queuedGroups - takenGroups < groupsAhead) {
        if (nextRow >= driver.fetched() && !driver.fetchMore())
            return;
        const db::Variant value = driver.rowValue(nextRow, breakColumn);
        if (!anyQueued || !(value == lastBreak)) {
            prefetch->queue(parameters(nextRow));
            anyQueued = true;
            lastBreak = value;
            ++queuedGroups;
        }
        ++nextRow;
    }
}

std::unique_ptr<db::Statement> DetailPrefetch::rowsFor(db::Query &query)
{
    if (!prefetch || query.sql().text() != group.sql().text())
        return nullptr;
    // The next groups are queued before this one is waited for, also when this one failed.
    ++takenGroups;
    queueAhead();
    return prefetch->take(currentParameters(query));
}

} // namespace report
