#pragma once
#include "tests/support/PostgresCluster.h"

#include <QList>
#include <QString>
#include <memory>

namespace support {

// The servers a suite test on PostgreSQL runs against: a throw-away primary with an empty database
// "estoque" for the suite, and, when the test asks, a hot standby of it. Each is a PostgresCluster:
// 127.0.0.1 only, in a temporary folder of its own, stopped and removed when this object goes,
// also when the test fails or dies. A pooler goes in front of primary() as a Pgbouncer.
class PostgresTopology {
public:
    // Starts the primary, makes the database "estoque" and sets PGPASSWORD to the superuser's
    // password (the suite's tools read it). Not ready, with failure() saying why, when either fails;
    // NORVA_REQUIRE_POSTGRES takes a topology as it takes a cluster.
    PostgresTopology();

    bool ready() const { return failureText.isEmpty(); }
    const QString &failure() const { return failureText; }

    PostgresCluster &primary() { return primaryCluster; }
    const PostgresCluster &primary() const { return primaryCluster; }
    // Makes the hot standby of the primary, copying what the primary holds now (make the suite
    // first); false with failure() set when it cannot be made. Called once.
    bool addStandby();
    // The standby; only after addStandby() succeeded.
    PostgresCluster &standby();

    // "postgresql://127.0.0.1:PORT,127.0.0.1:PORT/estoque", the ports in the order given, then
    // "?options" when options are given.
    static QString address(const QList<int> &ports, const QString &options = QString());

private:
    PostgresCluster primaryCluster;
    std::unique_ptr<PostgresCluster> standbyCluster;
    QString failureText;
};

} // namespace support
