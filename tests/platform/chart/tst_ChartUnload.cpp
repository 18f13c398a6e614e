// A library that drew a chart may be unloaded before the application object dies (the host
// unloads the module after LibExit): nothing of the library may run at the application's end.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <dlfcn.h>

class ChartUnloadTest : public QObject {
    Q_OBJECT
private slots:
    void libraryUnloadsAfterDrawing();
};

void ChartUnloadTest::libraryUnloadsAfterDrawing()
{
    void *library = dlopen(CHART_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library != nullptr, dlerror());
    using Paint = void (*)(QPainter *);
    auto paint = reinterpret_cast<Paint>(dlsym(library, "paintProbeChart"));
    QVERIFY(paint != nullptr);
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        paint(&painter);
    }
    QVERIFY(picture.pixel(200, 100) != QColor(Qt::white).rgb() || picture.pixel(100, 150) != QColor(Qt::white).rgb());
    QCOMPARE(dlclose(library), 0);
    // The library is gone now: check that it really was unloaded, or the test proves nothing.
    QVERIFY(dlopen(CHART_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD) == nullptr);
}

// The application object dies after the test has unloaded the library; a clean end of the process
// is part of the test.
int main(int argc, char **argv)
{
    int failures = 0;
    {
        QApplication application(argc, argv);
        ChartUnloadTest test;
        failures = QTest::qExec(&test, argc, argv);
    }
    return failures;
}

#include "tst_ChartUnload.moc"
