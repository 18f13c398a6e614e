/*
 * Brings up a primary and, on request, one standby copied from it, and builds addresses that name
 * several servers at once. A failure of either server lands in the one failureText, so a failed
 * standby makes the whole topology not ready.
 */
#include "tests/support/PostgresTopology.h"

#include "platform/db/Error.h"

#include <QStringList>

namespace support {

PostgresTopology::PostgresTopology()
{
    if (!primaryCluster.ready()) {
        failureText = primaryCluster.failure();
        return;
    }
    // Process-wide: programs started later with the system environment inherit it.
    qputenv("PGPASSWORD", primaryCluster.adminPassword().toUtf8());
    try {
        primaryCluster.run({QStringLiteral("CREATE DATABASE estoque")});
    } catch (const db::Error &error) {
        failureText = error.message();
    }
}

bool PostgresTopology::addStandby()
{
    Q_ASSERT(!standbyCluster);
    if (!ready())
        return false;
    standbyCluster = PostgresCluster::standbyOf(primaryCluster);
    if (!standbyCluster->ready())
        failureText = standbyCluster->failure();
    return ready();
}

PostgresCluster &PostgresTopology::standby()
{
    Q_ASSERT(standbyCluster && standbyCluster->ready());
    return *standbyCluster;
}

QString PostgresTopology::address(const QList<int> &ports, const QString &options)
{
    Q_ASSERT(!ports.isEmpty());
    QStringList hosts;
    for (const int port : ports)
        hosts << QStringLiteral("127.0.0.1:%1").arg(port);
    QString text = QStringLiteral("postgresql://") + hosts.join(u',') + QStringLiteral("/estoque");
    if (!options.isEmpty())
        text += u'?' + options;
    return text;
}

} // namespace support
