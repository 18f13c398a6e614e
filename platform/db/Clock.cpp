/*
 * Gives the time from the first valid source: the moment set in code, the environment's, then the
 * system clock. FixedClock objects must end in reverse order of creation, as each puts back the
 * moment it found.
 */
#include "platform/db/Clock.h"

#include <QMutex>

namespace db {

namespace {

QMutex guard;
QDateTime fixedMoment;

// The moment the environment fixes, read once; invalid when it fixes none.
QDateTime environmentMoment()
{
    static const QDateTime moment = [] {
        const QByteArray text = qgetenv("NORVA_FIXED_CLOCK");
        return text.isEmpty() ? QDateTime() : QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    }();
    return moment;
}

} // namespace

QDateTime Clock::now()
{
    {
        QMutexLocker locked(&guard);
        if (fixedMoment.isValid())
            return fixedMoment;
    }
    const QDateTime environment = environmentMoment();
    return environment.isValid() ? environment : QDateTime::currentDateTime();
}

void Clock::fix(const QDateTime &moment)
{
    QMutexLocker locked(&guard);
    fixedMoment = moment;
}

FixedClock::FixedClock(const QDateTime &moment)
{
    // Assigns directly instead of calling Clock::fix(), which would lock the non-recursive guard
    // again and deadlock.
    QMutexLocker locked(&guard);
    previous = fixedMoment;
    fixedMoment = moment;
}

FixedClock::~FixedClock()
{
    Clock::fix(previous);
}

} // namespace db
