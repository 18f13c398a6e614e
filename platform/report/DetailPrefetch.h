#pragma once
#include "platform/db/Query.h"
#include "platform/db/StatementPrefetch.h"

#include <functional>
#include <memory>

namespace report {

// Reads a report's per-group query ahead of the layout: while one group's page is laid out and
// drawn, the next groups' rows are read on a session of their own in another thread. The group
// query is opened as before, by the report's own event; when its parameters are the ones read
// ahead it gets those rows, otherwise it runs on the report's session as it always did. The same
// rows in the same order either way, and a failure of a statement read ahead is thrown by the open
// that asks for its rows, as it would have been. Stops when the driver query closes (the report
// ended, failed or was cancelled) or when this object dies.
class DetailPrefetch : public db::QueryListener {
public:
    // Parameters of the group query for the driver's row (from 0).
    using ParametersOfRow = std::function<db::StatementPrefetch::Parameters(int row)>;

    // driver must be open. A group starts at each driver row whose breakField differs from the row
    // before. Does nothing (the group query runs as before) when the session of the group query's
    // database cannot open a sibling session, or holds changes it has not committed (a sibling
    // would not see them).
    DetailPrefetch(db::Query &driver, db::Query &groupQuery, QString breakField, ParametersOfRow parametersOfRow,
                   int ahead = 4);
    ~DetailPrefetch() override;

    // True while groups are read ahead.
    bool running() const { return prefetch != nullptr; }
    // What the read-ahead's session says of where it reads (a lagging standby passed over for
    // the primary, say); empty when there is nothing to say or nothing is read ahead.
    QString notice() const { return prefetch != nullptr ? prefetch->notice() : QString(); }

    void queryClosed() override { stop(); }

private:
    std::unique_ptr<db::Statement> rowsFor(db::Query &query);
    void queueAhead();
    void stop();

    db::Query &driver;
    db::Query &group;
    QString breakName;
    ParametersOfRow parameters;
    int groupsAhead;
    std::unique_ptr<db::StatementPrefetch> prefetch;
    int nextRow = 0;       // the next driver row to look at
    int queuedGroups = 0;
    int takenGroups = 0;
    db::Variant lastBreak;
    bool anyQueued = false;
};

} // namespace report
