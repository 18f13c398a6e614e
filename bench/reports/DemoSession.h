#pragma once
// A session on the demo server for the report benchmarks: NORVA_BENCH_SERVER names an existing
// demo server (a folder or a postgresql:// address); without it an embedded one is made first in a
// temporary folder. The module is started and handed the session, as the host does, with company
// 1 current.
#include "library/LibraryShell.h"
#include "server/SuiteServer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

struct DemoSession {
    QTemporaryDir folder;
    std::unique_ptr<db::Connection> session;

    DemoSession()
    {
        QString directory = qEnvironmentVariable("NORVA_BENCH_SERVER");
        if (directory.isEmpty()) {
            directory = folder.filePath(QStringLiteral("server"));
            const server::Credentials credentials = server::createSuiteServer(directory, QStringLiteral("NORVA"));
            server::addSuiteDemoData(directory, credentials, 1, QDate(2026, 11, 30), {}); // fixed, for figures that compare
        }
        const server::Credentials credentials = server::readServerCredentials(directory);
        session = server::connectToServer(directory, credentials.user, credentials.password);
        server::enableSuiteRole(*session, credentials.rolePassword);
        for (const char *sql : {"BEGIN NORVA.SET_NLS_PARAMETERS; END;", "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;"}) {
            auto statement = session->prepare(QString::fromLatin1(sql));
            statement->step();
        }
        library::startUp();
        library::dbSync(session.get());
    }

    // The one session of a benchmark program.
    static DemoSession &shared()
    {
        static DemoSession demo;
        return demo;
    }
};

// The main of a report benchmark program: an offscreen application unless QT_QPA_PLATFORM names
// another, the benchmarks, then the module's exit.
inline int runReportBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    library::libExit();
    return 0;
}
