#pragma once
#include <QApplication>
#include <benchmark/benchmark.h>

// Runs the program's benchmarks under a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another), as the report engine needs one to draw.
inline int runOffscreenBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
