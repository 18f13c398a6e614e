// The report's cost per page as the company grows: demo servers of 1,000, 5,000 and 20,000
// materials, on the embedded server and on a throw-away PostgreSQL cluster, each rendered end to end
// to PDF (the demo company's last twelve months) by bench_grafico. Prints one row per server and
// size: pages, pages per second, milliseconds per page and that time over the 1,000-material one.
// Without the PostgreSQL binaries only the embedded rows are made, and the reason is printed.
#include "server/SuiteServer.h"
#include "tests/support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

constexpr int sizes[] = {1000, 5000, 20000};

struct Rendered {
    double pages = 0;
    double pagesPerSecond = 0;
};

// Runs bench_grafico's PDF benchmark on serverName and reads its counters.
Rendered render(const QString &serverName)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NORVA_BENCH_SERVER"), serverName);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(BENCH_GRAFICO_PATH),
                  {QStringLiteral("--benchmark_filter=RenderCompanyOneToPdf"), QStringLiteral("--benchmark_format=json")});
    process.waitForFinished(-1);
    const QJsonArray runs = QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("benchmarks")).toArray();
    if (runs.isEmpty()) {
        QTextStream(stderr) << QString::fromUtf8(process.readAllStandardError()) << Qt::endl;
        return {};
    }
    const QJsonObject run = runs.first().toObject();
    return {run.value(QStringLiteral("pages")).toDouble(), run.value(QStringLiteral("pages_per_second")).toDouble()};
}

void measure(const QString &serverKind, const std::function<QString(int materials)> &makeServer)
{
    QTextStream out(stdout);
    double firstMillisecondsPerPage = 0;
    for (int materials : sizes) {
        QElapsedTimer made;
        made.start();
        const QString serverName = makeServer(materials);
        const double makeSeconds = made.elapsed() / 1000.0;
        const Rendered rendered = render(serverName);
        const double millisecondsPerPage = rendered.pagesPerSecond > 0 ? 1000.0 / rendered.pagesPerSecond : 0;
        if (firstMillisecondsPerPage == 0)
            firstMillisecondsPerPage = millisecondsPerPage;
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6× | (made in %7 s)")
                   .arg(serverKind)
                   .arg(materials)
                   .arg(rendered.pages)
                   .arg(rendered.pagesPerSecond, 0, 'f', 1)
                   .arg(millisecondsPerPage, 0, 'f', 2)
                   .arg(firstMillisecondsPerPage > 0 ? millisecondsPerPage / firstMillisecondsPerPage : 0, 0, 'f', 2)
                   .arg(makeSeconds, 0, 'f', 1)
            << Qt::endl;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    const QDate lastDay(2026, 11, 30); // fixed, for figures that compare
    QTextStream out(stdout);
    out << "| server | materials | pages | pages/s | ms/page | over 1,000 |" << Qt::endl;
    measure(QStringLiteral("embedded"), [&](int materials) {
        const QString folder = work.filePath(QStringLiteral("demo%1").arg(materials));
        const server::Credentials credentials = server::createSuiteServer(folder, QStringLiteral("NORVA"));
        server::addSuiteDemoData(folder, credentials, 1, lastDay, {}, materials);
        return folder;
    });
    support::PostgresCluster cluster;
    if (!cluster.ready()) {
        QTextStream(stderr) << "PostgreSQL indisponível: " << cluster.failure() << Qt::endl;
        return 1;
    }
    qputenv("PGPASSWORD", cluster.adminPassword().toUtf8());
    measure(QStringLiteral("PostgreSQL"), [&](int materials) {
        const QString database = QStringLiteral("demo%1").arg(materials);
        cluster.run({QStringLiteral("CREATE DATABASE ") + database});
        const QString address = cluster.address(database);
        // Login roles belong to the whole cluster: each database gets a user of its own.
        const server::Credentials credentials = server::createSuiteServer(address, QStringLiteral("NORVA%1").arg(materials));
        server::addSuiteDemoData(address, credentials, 1, lastDay, {}, materials);
        return address;
    });
    return 0;
}
