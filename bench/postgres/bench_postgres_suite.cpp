// The suite on PostgreSQL, end to end: a throw-away cluster (or the server NORVA_BENCH_POSTGRES
// names) with the demo data of seed 1 up to 30/11/2026, then
// - the series statement for 1,000 materials × 12 months (bench_server_series on that server),
// - the demo company's 12-month report to PDF (bench_grafico on that server),
// - eight hosts rendering one family at once, against one host rendering it eight times one after
//   another: pages per second of both, every PDF's page count checked against
//   the count the same filters give alone, and figures that carry to any machine: the client's CPU
//   per page (the hosts), the server's CPU per page (the cluster's processes; only on the
//   throw-away cluster), the machine's ceiling (cores ÷ CPU per page) and the share of it that
//   eight hosts at once reach;
// - the material lookup's typed searches over 1,000,000 materials (a database of their own), as
//   the lookup dialog sends them: time to the first rows.
#include "server/SuiteServer.h"
#include "tests/support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

QString serverAddress;
QString clusterFolder; // the throw-away cluster's folder; empty on a server named by NORVA_BENCH_POSTGRES
QString searchAddress; // the suite with 1,000,000 materials and no movements
QTemporaryDir *output = nullptr;

// Starts norva-host render for company 1, one family, the twelve months up to 30/11/2026.
std::unique_ptr<QProcess> startHost(int family)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(NORVA_HOST_PATH),
                   {QStringLiteral("render"), QStringLiteral("--server"), serverAddress, QStringLiteral("--pdf"),
                    output->filePath(QStringLiteral("familia%1.pdf").arg(family)), QStringLiteral("--from"),
                    QStringLiteral("01/12/2025"), QStringLiteral("--to"), QStringLiteral("30/11/2026"),
                    QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--family"), QString::number(family)});
    return process;
}

// The pages a finished host wrote; -1 when it failed.
int pagesWritten(QProcess &process)
{
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return QString::fromUtf8(process.readAllStandardOutput()).section(u' ', 0, 0).toInt();
}

// CPU seconds the finished children of this process (the hosts) have used so far.
double childrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of a process (its own, and with reaped the children it has waited for) from
// /proc/PID/stat; its parent's PID in parent.
double processCpuSeconds(const QString &pid, bool reaped, QString *parent = nullptr)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    // The fields after the command's closing bracket: state ppid … utime(14) stime cutime cstime.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15)
        return 0;
    if (parent)
        *parent = QString::fromLatin1(fields[1]);
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    double total = fields[11].toDouble() + fields[12].toDouble();
    if (reaped)
        total += fields[13].toDouble() + fields[14].toDouble();
    return total / ticks;
}

// CPU seconds the throw-away cluster has used so far: its postmaster, the sessions it has reaped,
// and the processes still running under it; -1 on another server.
double serverCpuSeconds()
{
    if (clusterFolder.isEmpty())
        return -1;
    QFile pidFile(clusterFolder + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    const QString postmaster = QString::fromLatin1(pidFile.readLine()).trimmed();
    double total = processCpuSeconds(postmaster, true);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid[0].isDigit())
            continue;
        QString parent;
        const double own = processCpuSeconds(pid, false, &parent);
        if (parent == postmaster)
            total += own;
    }
    return total;
}

// The machine's CPU time so far from /proc/stat (ticks of every core): all of it, idle, and idle
// waiting for the disk.
struct MachineTimes {
    double total = 0;
    double idle = 0;
    double iowait = 0;
};

MachineTimes machineTimes()
{
    QFile file(QStringLiteral("/proc/stat"));
    MachineTimes times;
    if (!file.open(QIODevice::ReadOnly))
        return times;
    // cpu  user nice system idle iowait irq softirq steal …
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    for (int index = 1; index < fields.size() && index <= 8; ++index)
        times.total += fields[index].toDouble();
    if (fields.size() > 5) {
        times.idle = fields[4].toDouble() + fields[5].toDouble();
        times.iowait = fields[5].toDouble();
    }
    return times;
}

void EightHostsAtOnce(benchmark::State &state)
{
    constexpr int hosts = 8;
    constexpr int measuredFamily = 1;
    // Every family rendered once before anything is timed, so that the data of all of them is in
    // the server's memory for both runs alike.
    for (int family = 1; family <= hosts; ++family)
        pagesWritten(*startHost(family));
    for (auto _ : state) {
        QList<int> alone;
        QElapsedTimer timer;
        timer.start();
        int pagesAlone = 0;
        const double clientBefore = childrenCpuSeconds();
        const double serverBefore = serverCpuSeconds();
        // Every host renders the same family, so that the eight end together: with families of
        // unequal size the largest one's host ran alone at the end and the share measured the
        // imbalance instead of the machine.
        for (int host = 1; host <= hosts; ++host) {
            auto process = startHost(measuredFamily);
            alone.append(pagesWritten(*process));
            pagesAlone += alone.last();
        }
        const double secondsAlone = timer.nsecsElapsed() / 1e9;
        const double clientAlone = childrenCpuSeconds() - clientBefore;
        const double serverAlone = serverCpuSeconds() - serverBefore;
        std::vector<std::unique_ptr<QProcess>> running;
        const double clientBeforeTogether = childrenCpuSeconds();
        const double serverBeforeTogether = serverCpuSeconds();
        const MachineTimes machineBefore = machineTimes();
        timer.restart();
        for (int host = 1; host <= hosts; ++host)
            running.push_back(startHost(measuredFamily));
        int pagesTogether = 0;
        bool right = true;
        for (int index = 0; index < hosts; ++index) {
            const int pages = pagesWritten(*running[size_t(index)]);
            right = right && pages == alone[index] && pages > 0;
            pagesTogether += pages;
        }
        const double secondsTogether = timer.nsecsElapsed() / 1e9;
        const double clientTogether = childrenCpuSeconds() - clientBeforeTogether;
        const double serverTogether = serverCpuSeconds() - serverBeforeTogether;
        const MachineTimes machineAfter = machineTimes();
        if (!right)
            state.SkipWithError("a host wrote another number of pages together than alone, or failed");
        state.counters["pages"] = pagesTogether;
        state.counters["one_host_pages_per_second"] = pagesAlone / secondsAlone;
        state.counters["eight_hosts_pages_per_second"] = pagesTogether / secondsTogether;
        state.counters["ratio"] = (pagesTogether / secondsTogether) / (pagesAlone / secondsAlone);
        // Figures that carry to another machine: CPU per page measured one host at a time, and
        // the share of the machine's ceiling (its cores kept busy by nothing else) that eight
        // hosts at once reach.
        const double clientPerPage = clientAlone / pagesAlone;
        state.counters["client_cpu_ms_per_page"] = 1000 * clientPerPage;
        if (serverBefore >= 0) {
            const double serverPerPage = serverAlone / pagesAlone;
            const double ceiling = double(std::thread::hardware_concurrency()) / (clientPerPage + serverPerPage);
            state.counters["server_cpu_ms_per_page"] = 1000 * serverPerPage;
            state.counters["server_core_pages_per_second"] = 1 / serverPerPage;
            state.counters["ceiling_pages_per_second"] = ceiling;
            state.counters["share_of_ceiling"] = (pagesTogether / secondsTogether) / ceiling;
            // Where the rest went: the CPU a page cost while the eight ran at once, and how much of
            // the machine was busy (anything) or idle meanwhile.
            state.counters["together_client_cpu_ms_per_page"] = 1000 * clientTogether / pagesTogether;
            state.counters["together_server_cpu_ms_per_page"] = 1000 * serverTogether / pagesTogether;
            const double machineTotal = machineAfter.total - machineBefore.total;
            if (machineTotal > 0) {
                state.counters["machine_idle_share"] = (machineAfter.idle - machineBefore.idle) / machineTotal;
                state.counters["machine_iowait_share"] = (machineAfter.iowait - machineBefore.iowait) / machineTotal;
            }
        }
    }
}
BENCHMARK(EightHostsAtOnce)->Iterations(1)->Unit(benchmark::kSecond);

// The lookup's statement and the line the dialog adds for a search typed in upper-case mode.
QString typedSearch(const QString &predicate)
{
    return QStringLiteral("SELECT * FROM (\r\n Select M.Codigo_Material \"Código\", M.Nome \"Material\" FROM NORVA_MAT.Material M,"
                          " NORVA_MAT.Estoque E WHERE M.Codigo_Material = E.Codigo_Material AND M.Tipo_Material = 'M'"
                          " AND M.Codigo_Familia = decode(0,0,M.Codigo_Familia,0)"
                          " AND E.Codigo_Almoxarifado = decode(0,0,E.Codigo_Almoxarifado,0)\r\n)\r\nWHERE Upper(\"Material\") ")
           + predicate;
}

void TypedSearchOverMillionMaterials(benchmark::State &state, const QString &predicate)
{
    static std::unique_ptr<db::Connection> session;
    if (searchAddress.isEmpty()) {
        state.SkipWithError("made only on the throw-away cluster (NORVA_BENCH_POSTGRES is set)");
        return;
    }
    if (!session) {
        const server::Credentials credentials = server::readServerCredentials(searchAddress);
        session = server::connectToServer(searchAddress, credentials.user, credentials.password);
        server::enableSuiteRole(*session, credentials.rolePassword);
    }
    int rows = 0;
    for (auto _ : state) {
        auto statement = session->prepare(typedSearch(predicate));
        rows = 0;
        while (rows < 20 && statement->step())
            ++rows;
    }
    if (rows == 0)
        state.SkipWithError("the search found nothing");
    state.counters["rows"] = rows;
}
BENCHMARK_CAPTURE(TypedSearchOverMillionMaterials, Iniciado, QStringLiteral("LIKE 'MATERIAL 076543%' "))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypedSearchOverMillionMaterials, Contendo, QStringLiteral("LIKE '%0765432%' "))
    ->Unit(benchmark::kMillisecond);

// Runs another benchmark program on the server, its output passed through.
void runOnServer(const QString &program, const QString &filter)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NORVA_BENCH_SERVER"), serverAddress);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {QStringLiteral("--benchmark_filter=") + filter});
    process.waitForFinished(-1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    output = &work;
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    std::unique_ptr<support::PostgresCluster> cluster;
    serverAddress = qEnvironmentVariable("NORVA_BENCH_POSTGRES");
    if (serverAddress.isEmpty()) {
        cluster = std::make_unique<support::PostgresCluster>();
        if (!cluster->ready()) {
            QTextStream(stderr) << "PostgreSQL indisponível: " << cluster->failure() << Qt::endl;
            return 1;
        }
        qputenv("PGPASSWORD", cluster->adminPassword().toUtf8());
        cluster->run({QStringLiteral("CREATE DATABASE estoque")});
        serverAddress = cluster->address(QStringLiteral("estoque"));
        clusterFolder = cluster->directory();
        QElapsedTimer timer;
        timer.start();
        const server::Credentials credentials = server::createSuiteServer(serverAddress, QStringLiteral("NORVA"));
        server::addSuiteDemoData(serverAddress, credentials, 1, QDate(2026, 11, 30), {});
        QTextStream(stdout) << "demo server on PostgreSQL made in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
        cluster->run({QStringLiteral("CHECKPOINT")});
    }
    // With --benchmark_filter, only what the chosen benchmarks need is made and run.
    QString filter;
    for (int index = 1; index < argc; ++index)
        if (QString::fromLocal8Bit(argv[index]).startsWith(QStringLiteral("--benchmark_filter=")))
            filter = QString::fromLocal8Bit(argv[index]).section(u'=', 1);
    // The series and the report first, while only the demo's data is in the server's memory.
    if (filter.isEmpty()) {
        runOnServer(QStringLiteral(BENCH_SERIES_PATH), QStringLiteral("seriesForThousandMaterials"));
        runOnServer(QStringLiteral(BENCH_GRAFICO_PATH), QStringLiteral("RenderCompanyOneToPdf"));
    }
    if (cluster && (filter.isEmpty() || filter.contains(QStringLiteral("TypedSearch")))) {
        cluster->run({QStringLiteral("CREATE DATABASE pesquisa")});
        searchAddress = cluster->address(QStringLiteral("pesquisa"));
        // Login roles belong to the whole cluster: a user of its own keeps the demo's password.
        server::createSuiteServer(searchAddress, QStringLiteral("PESQUISA"));
        cluster->run({QStringLiteral("INSERT INTO norva_mat.material(codigo_material, nome, codigo_familia, tipo_material)"
                                     " SELECT i, 'MATERIAL ' || lpad(i::text, 7, '0'), i % 50, 'M' FROM generate_series(1, 1000000) i"),
                      QStringLiteral("INSERT INTO norva_mat.estoque SELECT codigo_material, 1 + codigo_material % 5 FROM norva_mat.material"),
                      QStringLiteral("VACUUM (ANALYZE)")},
                     QStringLiteral("pesquisa"));
        // What loading left to do (the server's own vacuum of the new rows, writing them out) is
        // done before anything is measured.
        cluster->run({QStringLiteral("CHECKPOINT")});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
