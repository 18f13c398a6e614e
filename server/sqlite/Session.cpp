/*
 * Shifts the shared clock by the session's offset, so 1.5 hours add 5,400,000 ms before conversion
 * to days.
 */
#include "server/sqlite/Session.h"

#include "platform/db/Clock.h"
#include "platform/db/DateTime.h"

#include <QDateTime>

namespace server {

double Session::now() const
{
    const QDateTime clock = db::Clock::now().addMSecs(qint64(clockOffsetHours * 3600.0 * 1000.0));
    return db::DateTime::fromQDateTime(clock).days();
}

} // namespace server
