#include "platform/db/postgres/PostgresStandby.h"

#include "platform/db/Connection.h"

#include <QThread>
#include <algorithm>
#include <cmath>

namespace db {

namespace {

StandbyState measured(Connection &session)
{
    const std::unique_ptr<Statement> statement = session.prepare(QStringLiteral(
        "SELECT CASE WHEN pg_catalog.pg_is_in_recovery() THEN 1 ELSE 0 END,"
        " CASE WHEN NOT pg_catalog.pg_is_in_recovery() THEN 0"
        "      WHEN pg_catalog.pg_last_wal_receive_lsn() = pg_catalog.pg_last_wal_replay_lsn() THEN 0"
        "      ELSE extract(epoch FROM pg_catalog.now() - pg_catalog.pg_last_xact_replay_timestamp()) END"));
    StandbyState state;
    if (!statement->step())
        return state;
    state.standby = statement->value(0).toNumber() != 0;
    if (!statement->value(1).isNull())
        state.lagSeconds = std::max(0.0, statement->value(1).toNumber());
    return state;
}

} // namespace

StandbyState StandbyState::of(Connection &session)
{
    // A standby that has replayed no transaction since it started cannot tell its lag while it
    // has received more than it replayed, which is also the case for a moment whenever the
    // primary has sent part of a record. Such a standby is asked again for up to a second before
    // it counts as one whose lag is unknown.
    StandbyState state = measured(session);
    for (int attempt = 0; attempt < 20 && state.standby && !state.lagSeconds; ++attempt) {
        QThread::msleep(50);
        state = measured(session);
    }
    return state;
}

bool StandbyState::tooFarBehind(int boundSeconds) const
{
    return standby && (!lagSeconds || *lagSeconds > boundSeconds);
}

int standbyLagBoundSeconds()
{
    bool number = false;
    const int bound = qEnvironmentVariable("NORVA_STANDBY_MAX_LAG").trimmed().toInt(&number);
    return number && bound >= 0 ? bound : 30;
}

QString readingOnPrimaryNotice(const StandbyState &state, int boundSeconds)
{
    const QString behind = state.lagSeconds
                               ? QStringLiteral("%1 s atrasado").arg(std::llround(*state.lagSeconds))
                               : QStringLiteral("com atraso desconhecido");
    return QStringLiteral("Servidor de leitura %1 (limite de %2 s): lendo no servidor principal.").arg(behind).arg(boundSeconds);
}

} // namespace db
