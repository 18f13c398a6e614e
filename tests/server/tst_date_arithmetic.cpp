// The server's calendar on day counts (days since 30/12/1899), worked out by hand: the days where
// the whole-number arithmetic can go wrong (the epoch, century years that are and are not leap,
// the ends of the years a four-digit year writes) and the fall back to QDate outside them.
#include "platform/db/Clock.h"
#include "server/DateArithmetic.h"
#include "server/DateFormat.h"

#include <QTest>

using namespace server;

class TestDateArithmetic : public QObject {
    Q_OBJECT

private slots:
    void dayAndCountAgree_data()
    {
        QTest::addColumn<double>("count");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("the epoch") << 0.0 << 1899 << 12 << 30;
        QTest::newRow("the day before") << -1.0 << 1899 << 12 << 29;
        QTest::newRow("new year 1900") << 2.0 << 1900 << 1 << 1;
        QTest::newRow("1900 is not leap") << 60.0 << 1900 << 2 << 28;
        QTest::newRow("and March follows") << 61.0 << 1900 << 3 << 1;
        QTest::newRow("2000 is leap") << 36585.0 << 2000 << 2 << 29;
        QTest::newRow("March 2000") << 36586.0 << 2000 << 3 << 1;
        QTest::newRow("March 2100") << 73110.0 << 2100 << 3 << 1;
        QTest::newRow("a report's day") << 46371.0 << 2026 << 12 << 15;
        QTest::newRow("first day of year 1") << -693593.0 << 1 << 1 << 1;
        QTest::newRow("last day of 9999") << 2958465.0 << 9999 << 12 << 31;
    }

    void dayAndCountAgree()
    {
        QFETCH(double, count);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        const dates::CalendarDay parts = dates::calendarDay(count + 0.75); // the time is left out
        QCOMPARE(parts.year, year);
        QCOMPARE(parts.month, month);
        QCOMPARE(parts.day, day);
        QCOMPARE(dates::dayCount(year, month, day), count);
    }

    // Before year 1, QDate's calendar (no year 0) decides: the day before 01/01/0001 is 31/12/-1.
    void beforeYearOneFollowsQDate()
    {
        const dates::CalendarDay parts = dates::calendarDay(-693594);
        QCOMPARE(parts.year, -1);
        QCOMPARE(parts.month, 12);
        QCOMPARE(parts.day, 31);
    }

    void monthLengthsAndStarts()
    {
        QCOMPARE(dates::daysInMonth(1900, 2), 28);
        QCOMPARE(dates::daysInMonth(2000, 2), 29);
        QCOMPARE(dates::daysInMonth(2023, 2), 28);
        QCOMPARE(dates::daysInMonth(2023, 4), 30);
        QCOMPARE(dates::daysInMonth(2023, 12), 31);
        QCOMPARE(dates::monthStart(46371.75), 46357.0); // 15/12/2026 18:00 → 01/12/2026
        QCOMPARE(dates::monthStart(36585.0), 36557.0);  // 29/02/2000 → 01/02/2000
    }

    // A year written with fewer than four digits is of the current decade (Y), century (YY) or
    // millennium (YYY), as Oracle reads it: in 2026 and in 2031, on the server's clock.
    void shortYearsAreOfTheCurrentDecadeCenturyOrMillennium_data()
    {
        QTest::addColumn<int>("today");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("year");
        QTest::newRow("Y in 2026") << 2026 << "15/03/5" << "DD/MM/Y" << 2025;
        QTest::newRow("Y, 9, in 2026") << 2026 << "15/03/9" << "DD/MM/Y" << 2029;
        QTest::newRow("Y in 2031") << 2031 << "15/03/5" << "DD/MM/Y" << 2035;
        QTest::newRow("Y, 0, in 2031") << 2031 << "15/03/0" << "DD/MM/Y" << 2030;
        QTest::newRow("YY in 2026") << 2026 << "15/03/99" << "DD/MM/YY" << 2099;
        QTest::newRow("YYY in 2026") << 2026 << "15/03/027" << "DD/MM/YYY" << 2027;
    }
    void shortYearsAreOfTheCurrentDecadeCenturyOrMillennium()
    {
        QFETCH(int, today);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, year);
        const db::FixedClock clock(QDateTime(QDate(today, 6, 1), QTime(10, 0)));
        double days = 0;
        QString error;
        QVERIFY2(parseDate(text, format, NlsSettings::brazilian(), days, error), qPrintable(error));
        QCOMPARE(dates::calendarDate(days), QDate(year, 3, 15));
    }
};

QTEST_APPLESS_MAIN(TestDateArithmetic)
#include "tst_date_arithmetic.moc"
