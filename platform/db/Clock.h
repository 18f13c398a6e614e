#pragma once
#include "platform/db/Export.h"

#include <QDate>
#include <QDateTime>

namespace db {

// The local clock that the module, the embedded server and the tools read for "now" and "today".
// It is the system's clock, unless it is fixed: by fix() in a process's own code (tests), or for a
// whole process by the environment variable NORVA_FIXED_CLOCK (an ISO date and time in local time,
// "2026-12-15T10:00:00"), read once, so that tests running the suite's programs see the same day
// and time as the test itself. A fixed clock stands still.
class NORVA_DB_EXPORT Clock {
public:
    // The current local date and time.
    static QDateTime now();
    // The current local date.
    static QDate today() { return now().date(); }
    // Fixes the clock at moment; an invalid moment gives the system's clock back (or the
    // environment's fixed one).
    static void fix(const QDateTime &moment);
};

// Fixes the clock for as long as it lives, then gives back what was before.
class NORVA_DB_EXPORT FixedClock {
public:
    explicit FixedClock(const QDateTime &moment);
    ~FixedClock();
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

private:
    QDateTime previous;
};

} // namespace db
