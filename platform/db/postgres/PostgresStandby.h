#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <optional>

namespace db {

class Connection;

// Where a PostgreSQL session reads: on a primary, or on a hot standby that replays the primary's
// changes some time behind it.
struct NORVA_DB_EXPORT StandbyState {
    bool standby = false;              // the server is in recovery (a hot standby)
    std::optional<double> lagSeconds;  // how far its replay is behind; none when it cannot tell

    // Reads the state of session (a PostgreSQL driver's session: the statement is PostgreSQL's).
    // A standby that has replayed all it received counts as not behind; otherwise the lag is the
    // age of the last transaction it replayed (pg_last_xact_replay_timestamp). A standby that
    // cannot tell (none replayed since it started) is asked again for up to a second, as it is
    // only briefly behind when the primary has sent part of a record. Throws db::Error.
    static StandbyState of(Connection &session);

    // True when a session in this state should not serve reads that must be at most boundSeconds
    // old: a standby whose lag is above the bound or cannot be told. A primary never is.
    bool tooFarBehind(int boundSeconds) const;
};

// How far a hot standby may be behind its primary and still serve the report's reads, in seconds:
// the environment's NORVA_STANDBY_MAX_LAG when it is a whole number from 0 up, else 30.
NORVA_DB_EXPORT int standbyLagBoundSeconds();

// The status line's sentence for reads done on the primary because the standby was state's lag
// behind (more than boundSeconds), in Portuguese.
NORVA_DB_EXPORT QString readingOnPrimaryNotice(const StandbyState &state, int boundSeconds);

} // namespace db
