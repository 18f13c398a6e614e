// The Oracle functions and forms the server accepts, with Oracle's results worked out by hand.
#include "ServerFixture.h"

#include "platform/db/Error.h"
#include "server/sqlite/OracleConnection.h"
#include "server/dialect/TranslationCache.h"
#include "server/Server.h"

#include <QTest>

using db::Variant;

// Runs Oracle expressions and statements through live sessions and compares the text, names and
// kinds that come back. QtTest calls the private slots in the order written, and a slot with a
// partner ending in _data runs once per row of that partner. The object holds one fixture whose
// session serves most slots, so whatever a slot inserts or sets there is still in place for the
// next. Tests that need an unset or a second session open their own connection on the fixture's
// server folder, and the last two ask the translation cache directly, without a session.
class TestOracleDialect : public QObject {
    Q_OBJECT

private:
    // Built with the test object and shared by all its slots. Its session already reads
    // one-argument TO_DATE texts as DD/MM/YYYY, which most of the function rows depend on.
    ServerFixture fixture;

    // Puts the expression into a one-row query on DUAL and gives back the text of that row.
    // value(0) yields a default row when the result is empty, so a missing row shows up as a
    // failed comparison and not as an index error. A db::Error from the session passes through to
    // the caller, which the division tests use.
    QString valueOf(const QString &expression)
    {
        const ResultRows result = fetchAll(*fixture.session, QStringLiteral("SELECT ") + expression + QStringLiteral(" X FROM DUAL"));
        return rowText(result.rows.value(0));
    }

private slots:
    // Expected values are written as rowText gives them: a date at midnight without its time, a
    // date with a time in full, and null as the word NULL.
    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // Month ends and leap years
        QTest::newRow("last day, leap February") << "LAST_DAY(TO_DATE('15/02/2024'))" << "29/02/2024";
        QTest::newRow("last day, plain February") << "LAST_DAY(TO_DATE('15/02/2023'))" << "28/02/2023";
        QTest::newRow("last day keeps the time") << "LAST_DAY(TO_DATE('03/04/2024 10:30:00', 'DD/MM/YYYY HH24:MI:SS'))" << "30/04/2024 10:30:00";
        // January 31 has no counterpart in February, so the day falls back to the month's last: 29
        // in 2024, 28 in the next row's 2023.
        QTest::newRow("31/01 + 1 month, leap") << "ADD_MONTHS(TO_DATE('31/01/2024'), 1)" << "29/02/2024";
        QTest::newRow("31/01 + 1 month") << "ADD_MONTHS(TO_DATE('31/01/2023'), 1)" << "28/02/2023";
        // The start is the last day of its month, so the result is the last day of March, 31, and
        // not the 28th. The next two rows follow the same rule: 29/02/2024 lands on 28/02/2025,
        // and 30/04/2024 less two months on 29/02/2024.
        QTest::newRow("month end stays month end") << "ADD_MONTHS(TO_DATE('28/02/2023'), 1)" << "31/03/2023";
        QTest::newRow("29/02 + 12 months") << "ADD_MONTHS(TO_DATE('29/02/2024'), 12)" << "28/02/2025";
        QTest::newRow("backwards from a month end") << "ADD_MONTHS(TO_DATE('30/04/2024'), -2)" << "29/02/2024";
        QTest::newRow("mid-month backwards") << "ADD_MONTHS(TO_DATE('15/03/2024'), -1)" << "15/02/2024";
        QTest::newRow("fraction of months dropped") << "ADD_MONTHS(TO_DATE('15/03/2024'), 1.9)" << "15/04/2024";
        // Two month ends count as whole months apart, although their day numbers, 31 and 29,
        // differ.
        QTest::newRow("between month ends") << "MONTHS_BETWEEN(TO_DATE('31/03/2024'), TO_DATE('29/02/2024'))" << "1";
        QTest::newRow("between same days") << "MONTHS_BETWEEN(TO_DATE('15/03/2024'), TO_DATE('15/01/2024'))" << "2";
        // From 01/01 to 01/03 is 2 months; the remaining 19 days are divided by 31 whatever the
        // month's length: 19/31 = 0.6129.
        QTest::newRow("between, fraction over 31") << "MONTHS_BETWEEN(TO_DATE('20/03/2024'), TO_DATE('01/01/2024'))" << "2.61290322580645";
        QTest::newRow("between, negative") << "MONTHS_BETWEEN(TO_DATE('01/01/2024'), TO_DATE('20/03/2024'))" << "-2.61290322580645";
        // Here only the first date is a month end, so the fraction applies: 30 days over 31 =
        // 0.9677. In the row after, a day and a half gives 1.5/31 = 0.0484.
        QTest::newRow("between, within a month") << "MONTHS_BETWEEN(LAST_DAY(TO_DATE('10/03/2024')), TO_DATE('01/03/2024'))" << "0.967741935483871";
        QTest::newRow("between counts the time") << "MONTHS_BETWEEN(TO_DATE('02/03/2024 12:00:00', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('01/03/2024'))" << "0.0483870967741935";
        // LAST_DAY turns 20/03 into 31/03, which is 2 + 30/31 = 2.97 months after 01/01, and ROUND
        // makes that 3.
        QTest::newRow("months of a period") << "ROUND(MONTHS_BETWEEN(LAST_DAY(TO_DATE('20/03/2024')), TO_DATE('01/01/2024')))" << "3";
        // TRUNC and ROUND on dates and numbers
        QTest::newRow("trunc date") << "TRUNC(TO_DATE('15/03/2024 18:30:00', 'DD/MM/YYYY HH24:MI:SS'))" << "15/03/2024";
        QTest::newRow("trunc to month") << "TRUNC(TO_DATE('15/03/2024'), 'MM')" << "01/03/2024";
        QTest::newRow("trunc to year") << "TRUNC(TO_DATE('15/03/2024'), 'YYYY')" << "01/01/2024";
        QTest::newRow("round date at noon") << "ROUND(TO_DATE('15/03/2024 12:00:00', 'DD/MM/YYYY HH24:MI:SS'))" << "16/03/2024";
        QTest::newRow("round to month") << "ROUND(TO_DATE('16/03/2024'), 'MM')" << "01/04/2024";
        QTest::newRow("trunc negative") << "TRUNC(-2.7)" << "-2";
        QTest::newRow("trunc places") << "TRUNC(2.789, 2)" << "2.78";
        QTest::newRow("round half up") << "ROUND(2.5)" << "3";
        QTest::newRow("round half away from zero") << "ROUND(-2.5)" << "-3";
        // As a binary double 2.675 lies slightly below its written value, so rounding the raw
        // double would give 2.67. The decimal digits have to be what is rounded.
        QTest::newRow("round decimal as written") << "ROUND(2.675, 2)" << "2.68";
        QTest::newRow("round two thirds") << "ROUND(2/3, 3)" << "0.667";
        // SQLite divides two integers to an integer, which would give 1 here.
        QTest::newRow("whole numbers divide exactly") << "45/30" << "1.5";
        // The divisor is just the signed bracket: 10 / -5 = -2, times 2 = -4. Taking the product
        // into the divisor would give 10 / -10 = -1.
        QTest::newRow("divisor after a sign") << "10 / -(2 + 3) * 2" << "-4";
        QTest::newRow("null divisor gives null") << "NVL(TO_CHAR(1 / NULL), 'nulo')" << "nulo";
        // The zero check must run when the division is evaluated: a branch that CASE does not take
        // may hold a zero divisor without an error.
        QTest::newRow("zero divisor never reached") << "CASE WHEN 0 = 0 THEN 0 ELSE 1 / 0 END" << "0";
        QTest::newRow("divided by a CASE") << "6 / CASE WHEN 1 = 1 THEN 4 ELSE 0 END" << "1.5";
        QTest::newRow("round to hundreds") << "ROUND(1250, -2)" << "1300";
        // TO_CHAR and TO_DATE
        QTest::newRow("MON/YY, Portuguese") << "TO_CHAR(TO_DATE('05/02/2024'), 'MON/YY')" << "FEV/24";
        QTest::newRow("MON/YY, December") << "TO_CHAR(TO_DATE('31/12/2023'), 'MON/YY')" << "DEZ/23";
        QTest::newRow("Mon in mixed case") << "TO_CHAR(TO_DATE('05/08/2024'), 'Mon')" << "Ago";
        QTest::newRow("MM/YYYY") << "TO_CHAR(TO_DATE('05/02/2024'), 'MM/YYYY')" << "02/2024";
        QTest::newRow("DD/MM/YYYY HH24:MI:SS") << "TO_CHAR(TO_DATE('05/02/2024 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')" << "05/02/2024 07:08:09";
        QTest::newRow("date in the session format") << "TO_CHAR(TO_DATE('05/02/2024'))" << "05/02/2024";
        QTest::newRow("number 99 keeps the sign place") << "'(' || TO_CHAR(1, '99') || ')'" << "( 1)";
        QTest::newRow("number 99, two digits") << "TO_CHAR(12, '99')" << "12";
        QTest::newRow("number 99, negative") << "TO_CHAR(-1, '99')" << "-1";
        QTest::newRow("number too wide") << "TO_CHAR(123, '99')" << "##";
        QTest::newRow("number with decimals") << "TO_CHAR(1234.5, 'FM9,990.00')" << "1,234.50";
        QTest::newRow("plain number text") << "TO_CHAR(0.5)" << ".5";
        QTest::newRow("first of a month") << "TO_DATE('01/' || TO_CHAR(TO_DATE('15/01/2024'), 'MM/YYYY'))" << "01/01/2024";
        QTest::newRow("ISO date") << "TO_DATE('2024-03-05', 'YYYY-MM-DD')" << "05/03/2024";
        QTest::newRow("month and year") << "TO_DATE('03/2024', 'MM/YYYY')" << "01/03/2024";
        // The inner date becomes text in the session's DD/MM/YYYY format before it is read again,
        // and that format has no place for the time.
        QTest::newRow("date of a date drops the time") << "TO_DATE(TO_DATE('05/03/2024 10:00:00', 'DD/MM/YYYY HH24:MI:SS'))" << "05/03/2024";
        QTest::newRow("date arithmetic") << "TO_DATE('28/02/2024') + 2" << "01/03/2024";
        QTest::newRow("days between dates") << "TO_DATE('01/03/2024') - TO_DATE('28/02/2024')" << "2";
        // Other functions
        QTest::newRow("decode match") << "DECODE(2, 1, 'um', 2, 'dois', 'outro')" << "dois";
        QTest::newRow("decode default") << "DECODE(3, 1, 'um', 2, 'dois', 'outro')" << "outro";
        QTest::newRow("decode without default") << "DECODE(3, 1, 'um')" << "NULL";
        // DECODE treats two nulls as equal, unlike the = operator, so the first pair matches here.
        QTest::newRow("decode matches nulls") << "DECODE(NULL, NULL, 'nulo', 'outro')" << "nulo";
        QTest::newRow("decode text and number") << "DECODE('5', 5, 'sim', 'não')" << "sim";
        QTest::newRow("nvl") << "NVL(NULL, 5)" << "5";
        QTest::newRow("substr") << "SUBSTR('ABCDEF', 2, 3)" << "BCD";
        QTest::newRow("substr from 0") << "SUBSTR('ABCDEF', 0, 2)" << "AB";
        QTest::newRow("substr from the end") << "SUBSTR('ABCDEF', -2)" << "EF";
        QTest::newRow("upper, accents") << "Upper('ação')" << "AÇÃO";
        QTest::newRow("lower, accents") << "Lower('ÁGUA')" << "água";
        QTest::newRow("concatenation") << "'A' || 'B'" << "AB";
        QTest::newRow("sqrt") << "SQRT(16)" << "4";
        QTest::newRow("lpad with a filler") << "LPAD('7', 3, '0')" << "007";
        QTest::newRow("rpad with a filler") << "RPAD('ab', 4, '.')" << "ab..";
        QTest::newRow("initcap") << "INITCAP('maria da silva')" << "Maria Da Silva";
        QTest::newRow("chr") << "CHR(65)" << "A";
        QTest::newRow("power") << "POWER(2, 10)" << "1024";
        QTest::newRow("ceil") << "CEIL(1.2)" << "2";
        QTest::newRow("floor, negative") << "FLOOR(-1.2)" << "-2";
        QTest::newRow("greatest of three") << "GREATEST(3, 7, 5)" << "7";
        QTest::newRow("least of three") << "LEAST(3, 7, 5)" << "3";
        QTest::newRow("to_number") << "TO_NUMBER('12.5') * 2" << "25";
        QTest::newRow("nvl2 of null") << "NVL2(NULL, 'a', 'b')" << "b";
        // SQLite's own LIKE ignores the case of ASCII letters and would answer 1.
        QTest::newRow("like is case-sensitive") << "CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END" << "0";
        QTest::newRow("user") << "USER" << "NORVA";
        QTest::newRow("trim user") << "TRIM(USER)" << "NORVA";
    }

    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(valueOf(expression), expected);
    }

    // Oracle refuses to divide by zero, where SQLite would answer null.
    void divisionByZero_data()
    {
        // The zero arrives as a literal, from arithmetic and from a converted text, so a check on
        // the written divisor alone would miss the last two.
        QTest::addColumn<QString>("expression");
        QTest::newRow("literal") << "1 / 0";
        QTest::newRow("expression") << "10 / (2 - 2)";
        QTest::newRow("zero as text") << "5 / TO_NUMBER('0')";
    }

    void divisionByZero()
    {
        QFETCH(QString, expression);
        try {
            valueOf(expression);
            // Reached when the expression gave a value. QFAIL ends the slot here; it throws no
            // db::Error, so the handler below cannot turn the failure into a pass.
            QFAIL("a zero divisor must be refused");
        } catch (const db::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("ORA-01476: divisor is equal to zero"));
        }
    }

    void defaultNlsUntilSet()
    {
        const server::Server server = server::Server::open(fixture.directory.filePath(QStringLiteral("server")));
        // A connection of its own is needed: the fixture's session already has the DD/MM/YYYY
        // formats and would refuse the first text below.
        auto fresh = server.connectAsOwner(QStringLiteral("norva"));
        auto text = [&](const QString &expression) {
            return rowText(fetchAll(*fresh, QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM DUAL")).rows.value(0));
        };
        QCOMPARE(text(QStringLiteral("TO_CHAR(TO_DATE('05-FEB-24'))")), QStringLiteral("05-FEB-24"));
        QCOMPARE(text(QStringLiteral("TO_CHAR(TO_DATE('05/02/2024', 'DD/MM/YYYY'), 'MON/YY')")), QStringLiteral("FEB/24"));
        // The order matters: the same text that is refused here has to be read after
        // SET_NLS_PARAMETERS, which also turns the month name from FEB to FEV.
        QVERIFY_THROWS_EXCEPTION(db::Error, text(QStringLiteral("TO_DATE('05/02/2024')")));
        execute(*fresh, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        QCOMPARE(text(QStringLiteral("TO_CHAR(TO_DATE('05/02/2024'), 'MON/YY')")), QStringLiteral("FEV/24"));
        QCOMPARE(text(QStringLiteral("USER")), QStringLiteral("NORVA"));
        QVERIFY(text(QStringLiteral("NORVA.PKG_NORVA.GET_EMPRESA")) == QStringLiteral("NULL"));
    }

    void connectByLevel_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("levels");
        QTest::newRow("<= 3") << "LEVEL <= 3" << "1,2,3";
        QTest::newRow("< 3") << "LEVEL < 3" << "1,2";
        // The first row exists before the condition is tested, and the condition just decides
        // whether another level follows, so even a limit of 0 leaves level 1.
        QTest::newRow("level 1 always exists") << "LEVEL <= 0" << "1";
        QTest::newRow("bound limit") << "LEVEL <= :n" << "1,2,3,4";
    }

    void connectByLevel()
    {
        QFETCH(QString, condition);
        QFETCH(QString, levels);
        const QString sql = QStringLiteral("SELECT LEVEL FROM DUAL CONNECT BY ") + condition;
        Binds binds;
        // The value is bound under the upper-case name without its colon, while the statement
        // writes :n; rows without a parameter go out with no binds.
        if (condition.contains(u':'))
            binds.append({"N", 4.0});
        const ResultRows result = fetchAll(*fixture.session, sql, binds);
        QCOMPARE(result.columns, QStringList({"LEVEL"}));
        QCOMPARE(rowTexts(result).join(u','), levels);
    }

    void resultColumnNamesAndKinds()
    {
        const ResultRows result = fetchAll(*fixture.session,
            QStringLiteral("select dummy, dummy \"Quoted\", count(*), sysdate + 1 amanha, trunc(sysdate) \"Hoje\", "
                           "d.quando from dual, (select sysdate quando from dual) d group by dummy, d.quando"));
        // Unquoted names come back in upper case, quoted ones as written, and an expression
        // without an alias under its own text.
        QCOMPARE(result.columns, QStringList({"DUMMY", "Quoted", "COUNT(*)", "AMANHA", "Hoje", "QUANDO"}));
        // COUNT(*) reports the kind Null for its column although its value is the number 1, so a
        // reader has to take the kind from the value there. QUANDO keeps its date kind through the
        // subquery.
        QCOMPARE(result.kinds, QList<Variant::Kind>({Variant::Kind::Text, Variant::Kind::Text, Variant::Kind::Null,
                                                     Variant::Kind::DateTime, Variant::Kind::DateTime, Variant::Kind::DateTime}));
        QCOMPARE(result.rows.at(0).at(2), Variant(1.0));
        QCOMPARE(result.rows.at(0).at(4).kind(), Variant::Kind::DateTime);
    }

    // Two hosts on one server hand their rows over in NORVA.NORVA_SESSION without reading or
    // deleting each other's.
    void handOverRowsArePrivateToTheSession()
    {
        const QString folder = fixture.directory.filePath(QStringLiteral("server"));
        const server::Credentials credentials = server::Server::readCredentials(folder);
        // The Server object is a temporary that is gone after this statement, so the connection
        // has to work without it.
        auto other = server::Server::open(folder).connect(credentials.user, credentials.password);
        const QString insert = QStringLiteral("INSERT INTO NORVA.NORVA_SESSION VALUES (:n, :c, 1)");
        // Both sessions store the same name with different values, 2 and 3, so the value read back
        // tells whose row it is.
        execute(*fixture.session, insert, {{"n", Variant(QStringLiteral("*BDE*LANGUAGE"))}, {"c", Variant(QStringLiteral("2"))}});
        execute(*other, insert, {{"n", Variant(QStringLiteral("*BDE*LANGUAGE"))}, {"c", Variant(QStringLiteral("3"))}});
        // A count of 1 shows that the delete met its own session's row and not the other one,
        // which the pattern would match as well.
        QCOMPARE(execute(*other, QStringLiteral("DELETE NORVA.NORVA_SESSION WHERE NAME LIKE '*BDE*%'")), 1);
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("SELECT C_VALUE FROM NORVA.NORVA_SESSION"))),
                 QStringList{"2"});
        QCOMPARE(rowTexts(fetchAll(*other, QStringLiteral("SELECT COUNT(*) FROM NORVA.NORVA_SESSION"))), QStringList{"0"});
    }

    // Oracle keeps no empty texts: a bound '' is null, in a query and in a block's steps alike.
    void boundEmptyTextIsNull()
    {
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("SELECT NVL(:p, 'nulo') FROM DUAL"),
                                   {{"p", Variant(QString())}})),
                 QStringList{"nulo"});
        // The same binding now goes through a block. The row is then counted with IS NULL, so an
        // empty text stored as such would give 0.
        execute(*fixture.session, QStringLiteral("BEGIN INSERT INTO NORVA.NORVA_SESSION VALUES (:n, :c, 1); END;"),
                {{"n", Variant(QStringLiteral("VAZIO"))}, {"c", Variant(QString())}});
        const QStringList stored = rowTexts(fetchAll(
            *fixture.session, QStringLiteral("SELECT COUNT(*) FROM NORVA.NORVA_SESSION WHERE NAME = 'VAZIO' AND C_VALUE IS NULL")));
        // The session's hand-over rows are read by other tests: the row goes before anything is compared.
        execute(*fixture.session, QStringLiteral("DELETE NORVA.NORVA_SESSION WHERE NAME = 'VAZIO'"));
        QCOMPARE(stored, QStringList{"1"});
    }

    // A refused text is kept as refused: asking again gives the same error without a second reading.
    void refusedTextIsCachedWithItsError()
    {
        const QString sql = QStringLiteral("SELECT FROM");
        // The first round has the text translated and refused, the second asks for the same text
        // again; both must end in the same db::Error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                server::cachedTranslation(sql);
                QFAIL("a refused text translated");
            } catch (const db::Error &error) {
                QCOMPARE(error.message(), QStringLiteral("ORA-00936: missing expression"));
            }
        }
    }

    void translationIsCachedPerText()
    {
        const QString sql = QStringLiteral("SELECT DECODE(:a, 1, 'um', 'outro') FROM DUAL");
        // Comparing addresses shows that both calls share one translation object, where equal
        // contents would also fit two separate readings. The temporaries live until the whole
        // comparison is done, so an address cannot be reused in between.
        QCOMPARE(server::cachedTranslation(sql).get(), server::cachedTranslation(sql).get());
        // The text is the key exactly as written: one trailing blank makes it another entry.
        QVERIFY(server::cachedTranslation(sql).get() != server::cachedTranslation(sql + u' ').get());
    }
};

QTEST_GUILESS_MAIN(TestOracleDialect)
#include "tst_oracle_dialect.moc"
