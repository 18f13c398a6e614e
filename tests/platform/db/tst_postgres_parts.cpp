/*
 * Runs table-driven and stateful checks with Qt Test on the pure functions and small bookkeeping
 * classes behind the PostgreSQL connection. For the parsing and formatting checks, a slot ending
 * in _data fills a table of inputs and expected results, and the slot of the same name then runs
 * once per row, fetching columns by name. The four bookkeeping checks have no table: each builds
 * one object and drives it through a sequence of calls in which every step depends on the state
 * left by the earlier ones. The test class has no fields, so the only state that can leak between
 * slots is the process environment, which the lag bound and time zone checks change and put in
 * order before they end.
 */
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresAddress.h"
#include "platform/db/postgres/PostgresCopyWriter.h"
#include "platform/db/postgres/PostgresCursorTransaction.h"
#include "platform/db/postgres/PostgresLongQueries.h"
#include "platform/db/postgres/PostgresParameters.h"
#include "platform/db/postgres/PostgresPreparedStatements.h"
#include "platform/db/postgres/PostgresStandby.h"
#include "platform/db/postgres/PostgresTypeCache.h"
#include "platform/db/postgres/PostgresValues.h"

#include <QtTest>
#include <ctime>
#include <cmath>

// The test tables store their cells by metatype, so both types must be declared before addColumn
// and QFETCH can use them. Declaring the element type also covers the QList of variants used for
// COPY rows.
Q_DECLARE_METATYPE(db::Variant)
Q_DECLARE_METATYPE(db::Variant::Kind)

// The plain pieces of the PostgreSQL driver: addresses, parameter numbering, the SQLSTATE to
// Oracle code table, the value forms read and bound, COPY's row text, and the session's
// bookkeeping of cursors, prepared statements, long queries and types. No server is needed.
class PostgresPartsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs these slots by name: the _data one is called first to build the table and is
    // not run as a test itself. Renaming one without the other leaves QFETCH with no column to
    // read.
    void readsAddresses_data();
    void readsAddresses();
    void refusesAddresses_data();
    void refusesAddresses();
    void tellsAddressesFromFolders();
    void judgesStandbyLag_data();
    void judgesStandbyLag();
    void readsTheLagBound_data();
    void readsTheLagBound();

    void numbersParameters_data();
    void numbersParameters();


    void readsValues_data();
    void readsValues();
    void readsZonedTimestamps_data();
    void readsZonedTimestamps();
    void bindsValues_data();
    void bindsValues();
    void writesCopyRows_data();
    void writesCopyRows();

    void tracksCursorsAndTheirTransaction();
    void boundsPreparedStatements();
    void boundsLongQueries();
    void looksUpEachTypeOnce();
};

void PostgresPartsTest::readsAddresses_data()
{
    // The user, host and database columns hold decoded text, while canonical holds the encoded
    // form. Host and port describe the first host only, and port 0 means that the address named
    // none.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("every part") << "postgresql://norva@db.example.com:5433/empresa" << "norva" << "db.example.com" << 5433
                                << "empresa" << QStringList{"db.example.com"}
                                << "postgresql://norva@db.example.com:5433/empresa";
    QTest::newRow("short scheme, no user, no port") << "postgres://127.0.0.1/estoque" << "" << "127.0.0.1" << 0
                                                    << "estoque" << QStringList{"127.0.0.1"}
                                                    << "postgresql://127.0.0.1/estoque";
    // The outer blanks go and the scheme is matched in any case, but the user keeps its capital
    // letter.
    QTest::newRow("scheme in capitals, blanks around") << "  POSTGRESQL://Ana@servidor  " << "Ana" << "servidor" << 0 << ""
                                                       << QStringList{"servidor"} << "postgresql://Ana@servidor";
    // Decoding turns %40 into @ and %20 into a blank, and drops the brackets from the host.
    // Writing must put all three back, since a bare @ inside the user or a bare colon in the host
    // would be read as a separator.
    QTest::newRow("percent-encoded parts, IPv6")
        << "postgresql://ana%40corp@[::1]:5432/banco%20teste" << "ana@corp" << "::1" << 5432 << "banco teste"
        << QStringList{"::1"} << "postgresql://ana%40corp@[::1]:5432/banco%20teste";
    // libpq's own order of keywords: connect_timeout before sslmode.
    QTest::newRow("keywords kept in libpq's order")
        << "postgresql://u@h/d?sslmode=require&connect_timeout=3" << "u" << "h" << 0 << "d" << QStringList{"h"}
        << "postgresql://u@h/d?connect_timeout=3&sslmode=require";
    QTest::newRow("several hosts, read-write, verify-full")
        << "postgresql://norva@db1:5432,db2:5432/erp?target_session_attrs=read-write&sslmode=verify-full" << "norva"
        << "db1" << 5432 << "erp" << QStringList{"db1", "db2"}
        << "postgresql://norva@db1:5432,db2:5432/erp?sslmode=verify-full&target_session_attrs=read-write";
    // A port belongs to its own host: db2 does not inherit 6000 from db1, and it is written back
    // without a port.
    QTest::newRow("second host on the default port")
        << "postgresql://db1:6000,db2/erp" << "" << "db1" << 6000 << "erp" << QStringList{"db1", "db2"}
        << "postgresql://db1:6000,db2/erp";
    // Here a single port serves every host, so the canonical form spells it out as a:6000,b:6000.
    // The hostaddr list has no place in the host part and stays a keyword, with its comma encoded
    // as %2C.
    QTest::newRow("hosts and one port as keywords")
        << "postgresql:///erp?host=a,b&port=6000&hostaddr=10.0.0.1,10.0.0.2" << "" << "a" << 6000 << "erp"
        << QStringList{"a", "b"} << "postgresql://a:6000,b:6000/erp?hostaddr=10.0.0.1%2C10.0.0.2";
    // Even with no host given, hosts() returns one empty entry rather than an empty list, so a
    // loop over the hosts still runs once.
    QTest::newRow("nothing but the scheme") << "postgresql://" << "" << "" << 0 << "" << QStringList{""} << "postgresql://";
}

void PostgresPartsTest::readsAddresses()
{
    QFETCH(QString, text);
    const db::PostgresAddress address = db::parsePostgresAddress(text);
    // QTEST compares the value with the current row's column of that name.
    QTEST(address.user, "user");
    QTEST(address.host, "host");
    QTEST(address.port, "port");
    QTEST(address.database, "database");
    QTEST(address.hosts(), "hosts");
    QTEST(address.toString(), "canonical");
    // The canonical form reads back as the same address.
    QCOMPARE(db::parsePostgresAddress(address.toString()).toString(), address.toString());
}

void PostgresPartsTest::refusesAddresses_data()
{
    // The reason is only a fragment that the message must contain, so the rest of the wording can
    // change without touching this table.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("password in the user part") << "postgresql://norva:Segredo123@h:5432/d" << "senha";
    QTest::newRow("password with several hosts") << "postgresql://norva:Segredo123@a:1,b:2/d" << "senha";
    QTest::newRow("password as a keyword") << "postgresql://norva@h/d?password=Segredo123" << "senha";
    QTest::newRow("key password as a keyword") << "postgresql://norva@h/d?sslpassword=Segredo123" << "senha";
    // %zz is not a valid escape. The address must still be refused for carrying a password, with a
    // message that does not quote the undecodable text.
    QTest::newRow("password badly encoded") << "postgresql://norva:Segredo123%zz@h/d" << "senha";
    QTest::newRow("port not a number") << "postgresql://u@h:cinco/d" << "porta inválida: 'cinco'";
    // An explicit 0 is refused, which keeps 0 in a parsed address free to mean that no port was
    // given.
    QTest::newRow("port zero") << "postgresql://u@h:0/d" << "porta inválida: '0'";
    // 65536 is one past the largest TCP port, 65535.
    QTest::newRow("port too large") << "postgresql://u@h:65536/d" << "porta inválida: '65536'";
    // The first port is valid, so this row passes only if the ports of later hosts are checked too
    // and the message names the one at fault.
    QTest::newRow("second port too large") << "postgresql://u@a:5432,b:70000/d" << "porta inválida: '70000'";
    QTest::newRow("a folder") << "/srv/norva/servidor" << "postgresql://";
    QTest::newRow("unclosed IPv6") << "postgresql://u@[::1/d" << "IPv6";
    QTest::newRow("unknown keyword") << "postgresql://u@h/d?sslmod=require" << "sslmod";
}

void PostgresPartsTest::refusesAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    try {
        db::parsePostgresAddress(text);
        // Reached only when the parser did not throw.
        QFAIL("the address was accepted");
    } catch (const db::Error &error) {
        QVERIFY2(error.message().startsWith(u"ORA-12154: "), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        QVERIFY2(!error.message().contains(u"Segredo123"), "the password appears in the error");
    }
    // The name shown to users is made from the same raw text, so it must hide the password even
    // when the text cannot be parsed. Rows without a password pass this check trivially.
    QCOMPARE(db::shownServerName(text).contains(u"Segredo123"), false);
}

void PostgresPartsTest::tellsAddressesFromFolders()
{
    QVERIFY(db::isPostgresAddress(QStringLiteral("postgresql://u@h/d")));
    QVERIFY(db::isPostgresAddress(QStringLiteral("Postgres://h")));
    QVERIFY(!db::isPostgresAddress(QStringLiteral("demo/server")));
    // The scheme counts only at the very start; further inside, the text is still a folder path.
    QVERIFY(!db::isPostgresAddress(QStringLiteral("/tmp/postgresql://x")));
}

void PostgresPartsTest::judgesStandbyLag_data()
{
    QTest::addColumn<bool>("standby");
    QTest::addColumn<double>("lag"); // negative: unknown
    QTest::addColumn<bool>("tooFar");
    QTest::addColumn<QString>("notice");
    QTest::newRow("primary") << false << -1.0 << false << "";
    QTest::newRow("standby caught up") << true << 0.0 << false << "";
    // The bound is inclusive: exactly 30 s behind is still accepted, and only a larger lag sends
    // reading to the primary.
    QTest::newRow("standby at the bound") << true << 30.0 << false << "";
    // The notice gives whole seconds, so a lag of 30.6 appears as 31.
    QTest::newRow("standby past the bound")
        << true << 30.6 << true << "Servidor de leitura 31 s atrasado (limite de 30 s): lendo no servidor principal.";
    // A standby that cannot tell its lag is treated as too far behind, whereas the primary row,
    // equally without a lag, is not.
    QTest::newRow("standby, lag unknown")
        << true << -1.0 << true << "Servidor de leitura com atraso desconhecido (limite de 30 s): lendo no servidor principal.";
}

void PostgresPartsTest::judgesStandbyLag()
{
    QFETCH(bool, standby);
    QFETCH(double, lag);
    QFETCH(bool, tooFar);
    db::StandbyState state;
    state.standby = standby;
    // For a negative cell lagSeconds is left as constructed, which is how the state expresses an
    // unknown lag.
    if (lag >= 0)
        state.lagSeconds = lag;
    QCOMPARE(state.tooFarBehind(30), tooFar);
    // The notice is built only for a standby that was rejected; the empty notice cells of the
    // other rows are never compared.
    if (tooFar)
        QTEST(db::readingOnPrimaryNotice(state, 30), "notice");
}

void PostgresPartsTest::readsTheLagBound_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("bound");
    // A null array, as opposed to an empty one, marks the variable as not set at all; the default
    // bound is then 30.
    QTest::newRow("absent") << QByteArray() << 30;
    QTest::newRow("seconds") << QByteArray(" 5 ") << 5;
    // Zero is a bound in its own right and must not fall back to the default, unlike the negative
    // and unreadable settings below.
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-3") << 30;
    QTest::newRow("not a number") << QByteArray("cinco") << 30;
}

void PostgresPartsTest::readsTheLagBound()
{
    QFETCH(QByteArray, setting);
    // isNull rather than isEmpty keeps an absent variable distinct from one set to an empty value.
    if (setting.isNull())
        qunsetenv("NORVA_STANDBY_MAX_LAG");
    else
        qputenv("NORVA_STANDBY_MAX_LAG", setting);
    QTEST(db::standbyLagBoundSeconds(), "bound");
    // The environment belongs to the whole process, so without this the last row's setting would
    // remain in force for the slots that follow.
    qunsetenv("NORVA_STANDBY_MAX_LAG");
}

void PostgresPartsTest::numbersParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("quoted");
    // Names are folded to capitals and listed once, in order of first use, so $n corresponds to
    // names[n-1]. Both spellings of Empresa share $1, and data becomes $2.
    QTest::newRow("repeated in any case") << "select * from t where a = :Empresa or b = :EMPRESA and c = :data"
                                          << "select * from t where a = $1 or b = $1 and c = $2"
                                          << QStringList{"EMPRESA", "DATA"} << QStringList{};
    // The digits after the colon are a name, not a position: numbering still follows first
    // appearance, and the second :1 reuses $1.
    QTest::newRow("a number is a name") << "select :1, :2, :1 from dual" << "select $1, $2, $1 from dual"
                                        << QStringList{"1", "2"} << QStringList{};
    // Only :k lies outside the literal, the quoted identifier and the comments, so it alone is
    // numbered. The identifier is also collected, without its quotes, in quotedNames.
    QTest::newRow("literal, identifier, comments")
        << "select ':x', \"a:b\" from t -- :y\nwhere k = :k /* :z */" << "select ':x', \"a:b\" from t -- :y\nwhere k = $1 /* :z */"
        << QStringList{"K"} << QStringList{"a:b"};
    // A dollar quote ends only at its own tag: the $$ inside $f$ ... $f$ closes nothing, so :c
    // after it is still plain text.
    QTest::newRow("dollar quotes") << "select $$ it's :a $$, $f$ :b $$ :c $f$ where d = :d"
                                   << "select $$ it's :a $$, $f$ :b $$ :c $f$ where d = $1" << QStringList{"D"} << QStringList{};
    // Once C++ escaping is removed, the first string holds \' and so goes on past that quote,
    // while the second ends in \\, an escaped backslash, and its next quote does close it.
    // Misjudging either would number :a or miss :b.
    QTest::newRow("escape string") << "select E'it\\'s :a', e'x\\\\' where b = :b"
                                   << "select E'it\\'s :a', e'x\\\\' where b = $1" << QStringList{"B"} << QStringList{};
    // A dollar sign that follows a name character is part of the name. If it opened a quote, :k
    // and :j could be swallowed and left unnumbered.
    QTest::newRow("dollar inside a name is no quote") << "select v$sessao.a from v$sessao where k = :k and j = :j"
                                                      << "select v$sessao.a from v$sessao where k = $1 and j = $2"
                                                      << QStringList{"K", "J"} << QStringList{};
    // Neither the double colon of a cast nor := introduces a parameter.
    QTest::newRow("casts and assignments") << "select :v::numeric, x := 1" << "select $1::numeric, x := 1"
                                           << QStringList{"V"} << QStringList{};
    // An unclosed quote runs to the end of the text, and the statement passes through unchanged
    // with no error raised here.
    QTest::newRow("unterminated dollar quote") << "select $q$ :a" << "select $q$ :a" << QStringList{} << QStringList{};
    // A doubled quote stands for one quote inside the name, so "x""y" is collected as x"y. Unlike
    // parameter names, quoted names keep their case.
    QTest::newRow("quoted names, a doubled quote inside")
        << "select a \"Nome\", b as \"x\"\"y\", c \"valor\" from t" << "select a \"Nome\", b as \"x\"\"y\", c \"valor\" from t"
        << QStringList{} << QStringList{"Nome", "x\"y", "valor"};
    QTest::newRow("none") << "select 1" << "select 1" << QStringList{} << QStringList{};
}

void PostgresPartsTest::numbersParameters()
{
    QFETCH(QString, sql);
    const db::PostgresStatementText text = db::numberPostgresParameters(sql);
    QTEST(text.sql, "numbered");
    QTEST(text.names, "names");
    QTEST(text.quotedNames, "quoted");
}

void PostgresPartsTest::readsValues_data()
{
    QTest::addColumn<QByteArray>("text");
    // This is the kind requested for the column, which the result does not always have: the two
    // rows that stay text ask for DateTime and get Text.
    QTest::addColumn<db::Variant::Kind>("kind");
    QTest::addColumn<db::Variant>("value");
    using Kind = db::Variant::Kind;
    QTest::newRow("integer") << QByteArray("42") << Kind::Number << db::Variant(42.0);
    QTest::newRow("numeric") << QByteArray("-1234.5625") << Kind::Number << db::Variant(-1234.5625);
    QTest::newRow("float with exponent") << QByteArray("1e+20") << Kind::Number << db::Variant(1e20);
    // Booleans are read as the numbers 1 and 0.
    QTest::newRow("boolean true") << QByteArray("t") << Kind::Number << db::Variant(1.0);
    QTest::newRow("boolean false") << QByteArray("f") << Kind::Number << db::Variant(0.0);
    QTest::newRow("infinity") << QByteArray("-Infinity") << Kind::Number << db::Variant(-HUGE_VAL);
    // 15/12/2026 is day 46371 counted from 30/12/1899.
    QTest::newRow("date") << QByteArray("2026-12-15") << Kind::DateTime << db::Variant(db::DateTime(46371.0));
    // The time is the fraction of the day: 06:00 is 6/24, hence .25.
    QTest::newRow("timestamp") << QByteArray("2026-12-15 06:00:00") << Kind::DateTime << db::Variant(db::DateTime(46371.25));
    QTest::newRow("timestamp with fraction") << QByteArray("2026-12-15 12:00:00.5") << Kind::DateTime
                                             << db::Variant(db::DateTime(46371.5 + 0.5 / 86400.0));
    // A time with no date lands on day 0, leaving only the fraction 18/24 = 0.75.
    QTest::newRow("time of day") << QByteArray("18:00:00") << Kind::DateTime << db::Variant(db::DateTime(0.75));
    QTest::newRow("date before Christ stays text") << QByteArray("0044-03-15 BC") << Kind::DateTime
                                                   << db::Variant(QStringLiteral("0044-03-15 BC"));
    // Infinity has a numeric value but no date value, so under DateTime the server's text is kept
    // instead of failing.
    QTest::newRow("infinite date stays text") << QByteArray("infinity") << Kind::DateTime << db::Variant(QStringLiteral("infinity"));
    // The explicit length 3 is needed because the first byte is zero and would otherwise end the
    // array at once.
    QTest::newRow("bytes in hex") << QByteArray("\\x00ff41") << Kind::Bytes
                                  << db::Variant::fromBytes(QByteArray("\x00\xff\x41", 3));
    QTest::newRow("text in UTF-8") << QByteArray("Ação") << Kind::Text << db::Variant(QStringLiteral("Ação"));
}

void PostgresPartsTest::readsValues()
{
    QFETCH(QByteArray, text);
    QFETCH(db::Variant::Kind, kind);
    QFETCH(db::Variant, value);
    const db::Variant read = db::postgresValueFromText(text.constData(), int(text.size()), kind);
    // Compared with the expected value's kind, not the requested one, so that dates falling back
    // to text are checked properly.
    QCOMPARE(read.kind(), value.kind());
    QVERIFY2(read == value, qPrintable(read.toString() + QStringLiteral(" != ") + value.toString()));
}

void PostgresPartsTest::readsZonedTimestamps_data()
{
    // 09:00 three hours behind UTC and 17:30 five and a half hours ahead are both 12:00 UTC: the
    // value is what the machine's local clock shows at that instant.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("local");
    QTest::newRow("UTC") << QByteArray("UTC") << QDateTime(QDate(2026, 12, 15), QTime(12, 0));
    QTest::newRow("São Paulo") << QByteArray("America/Sao_Paulo") << QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    // 12:00 UTC plus 14 hours is 26:00, that is 02:00 on the 16th, so the date has to move along
    // with the time.
    QTest::newRow("fourteen hours ahead, the next day") << QByteArray("Pacific/Kiritimati")
                                                        << QDateTime(QDate(2026, 12, 16), QTime(2, 0));
    QTest::newRow("eleven hours behind") << QByteArray("Pacific/Pago_Pago") << QDateTime(QDate(2026, 12, 15), QTime(1, 0));
}

void PostgresPartsTest::readsZonedTimestamps()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, local);
    const QByteArray previous = qgetenv("TZ");
    // qgetenv returns an empty array both for an unset variable and for an empty one, so this flag
    // is what allows the original state to be restored exactly.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // The C library keeps its own copy of the zone; tzset makes it read TZ again, and without it
    // the conversion could go on using the previous zone.
    tzset();
    const db::Variant expected(db::DateTime::fromQDateTime(local));
    const QByteArray text("2026-12-15 09:00:00-03");
    const db::Variant read = db::postgresValueFromText(text.constData(), int(text.size()), db::Variant::Kind::DateTime);
    const QByteArray withMinutes("2026-12-15 17:30:00+05:30");
    const db::Variant readWithMinutes =
        db::postgresValueFromText(withMinutes.constData(), int(withMinutes.size()), db::Variant::Kind::DateTime);
    // The zone is restored before anything is compared, because a failing QCOMPARE leaves the
    // function at once and would hand the changed zone to the slots that follow.
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();
    QCOMPARE(read, expected);
    QCOMPARE(readWithMinutes, expected);
}

void PostgresPartsTest::bindsValues_data()
{
    QTest::addColumn<db::Variant>("value");
    // Type 0 names no type and leaves the server to infer it from the statement.
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("null");
    // The data is empty here as it would be for an empty string, so the null flag is what tells
    // the two apart.
    QTest::newRow("null") << db::Variant() << 0u << QByteArray() << false << true;
    QTest::newRow("whole number") << db::Variant(42) << 1700u << QByteArray("42") << false << false;
    // The digits are the fewest that read back to the same double: 0.1, not the long expansion of
    // its binary value.
    QTest::newRow("tenth, shortest form") << db::Variant(0.1) << 1700u << QByteArray("0.1") << false << false;
    QTest::newRow("negative fraction") << db::Variant(-1234.5625) << 1700u << QByteArray("-1234.5625") << false << false;
    QTest::newRow("large") << db::Variant(1e20) << 1700u << QByteArray("1e+20") << false << false;
    QTest::newRow("text, untyped") << db::Variant(QStringLiteral("Ação")) << 0u << QByteArray("Ação") << false << false;
    // The .25 gives 06:00 and 15/86400 of a day adds 15 seconds. The text carries three decimals
    // even when they are zero.
    QTest::newRow("date and time") << db::Variant(db::DateTime(46371.25 + 15.0 / 86400.0)) << 1114u
                                   << QByteArray("2026-12-15 06:00:15.000") << false << false;
    // 86399.9999 s is 0.1 ms short of midnight, and the nearest millisecond is midnight itself.
    // The rounding must carry into the date, giving the 16th at 00:00 rather than an impossible
    // 24:00 on the 15th.
    QTest::newRow("a millisecond before midnight rounds up")
        << db::Variant(db::DateTime(46371.0 + 86399.9999 / 86400.0)) << 1114u << QByteArray("2026-12-16 00:00:00.000")
        << false << false;
    // Bytes are the one kind sent raw in binary form; the length travels with them, so the leading
    // zero byte is kept.
    QTest::newRow("bytes") << db::Variant::fromBytes(QByteArray("\x00\x01", 2)) << 17u << QByteArray("\x00\x01", 2)
                           << true << false;
}

void PostgresPartsTest::bindsValues()
{
    QFETCH(db::Variant, value);
    const db::PostgresBinding binding = db::postgresBinding(value);
    // The cast matches the column, which was declared as uint; QTEST needs both sides to have the
    // same type.
    QTEST(uint(binding.typeOid), "type");
    QTEST(binding.data, "data");
    QTEST(binding.binary, "binary");
    QTEST(binding.null, "null");
}

void PostgresPartsTest::writesCopyRows_data()
{
    QTest::addColumn<QList<db::Variant>>("row");
    QTest::addColumn<QByteArray>("text");
    // A row without columns still produces its line end, so the number of lines equals the number
    // of rows.
    QTest::newRow("empty row") << QList<db::Variant>{} << QByteArray("\n");
    // Columns are separated by tabs, and \N marks a null.
    QTest::newRow("null and numbers") << QList<db::Variant>{db::Variant(), db::Variant(42), db::Variant(0.1)}
                                      << QByteArray("\\N\t42\t0.1\n");
    // An unescaped tab or newline would split the column or the row. Doubling the backslash also
    // keeps a text that really reads \N from being taken for a null.
    QTest::newRow("text escaped") << QList<db::Variant>{db::Variant(QStringLiteral("a\\b\tc\nd\re"))}
                                  << QByteArray("a\\\\b\\tc\\nd\\re\n");
    QTest::newRow("text in UTF-8") << QList<db::Variant>{db::Variant(QStringLiteral("Ação"))}
                                   << QByteArray("A\xc3\xa7\xc3\xa3o\n");
    QTest::newRow("date and time") << QList<db::Variant>{db::Variant(db::DateTime(46371.25 + 15.0 / 86400.0))}
                                   << QByteArray("2026-12-15 06:00:15.000\n");
    // COPY removes one level of backslashes before the type reads its input, so \\x001fff on the
    // wire arrives as \x001fff, the hex form of the bytes.
    QTest::newRow("bytes in hex") << QList<db::Variant>{db::Variant::fromBytes(QByteArray("\x00\x1f\xff", 3))}
                                  << QByteArray("\\\\x001fff\n");
}

void PostgresPartsTest::writesCopyRows()
{
    QFETCH(QList<db::Variant>, row);
    // The prefix proves that the function appends to the buffer and leaves what was already there
    // untouched, which lets many rows share one buffer.
    QByteArray buffer("before|");
    db::appendPostgresCopyRow(buffer, std::vector<db::Variant>(row.begin(), row.end()));
    QFETCH(QByteArray, text);
    QCOMPARE(buffer, QByteArray("before|") + text);
}

void PostgresPartsTest::tracksCursorsAndTheirTransaction()
{
    db::PostgresCursorTransaction cursors;
    // Outside a transaction a cursor is live but belongs to none.
    cursors.declared("outside");
    QVERIFY(cursors.isLive("outside"));
    QVERIFY(!cursors.isOpen());
    // An empty name excludes nothing, so this asks whether the transaction holds any cursor at
    // all; the one declared outside does not count.
    QVERIFY(!cursors.holdsOthersThan({}));

    cursors.began();
    cursors.declared("first");
    QVERIFY(cursors.isOpen());
    QVERIFY(!cursors.holdsOthersThan("first")); // alone: no savepoint needed
    QVERIFY(cursors.holdsOthersThan({}));       // any other request shares the transaction
    cursors.declared("second");
    QVERIFY(cursors.holdsOthersThan("first"));

    // A failed transaction takes its own cursors, not the one declared outside it.
    cursors.rolledBack();
    QVERIFY(!cursors.isOpen());
    QVERIFY(!cursors.isLive("first"));
    QVERIFY(!cursors.isLive("second"));
    QVERIFY(cursors.isLive("outside"));

    // A commit keeps the cursors (WITH HOLD) unless it fails.
    cursors.began();
    cursors.declared("third");
    cursors.declared("fourth");
    // Ends the transaction and returns the cursors declared in it, without "outside". The caller
    // has to keep this set, because by the time the commit's outcome is known the tracker no
    // longer groups them.
    const QSet<QByteArray> declared = cursors.committing();
    QCOMPARE(declared, (QSet<QByteArray>{"third", "fourth"}));
    QVERIFY(!cursors.isOpen());
    QVERIFY(cursors.isLive("third"));
    // Only now do the cursors stop being live: they were assumed to survive until the commit was
    // reported as failed.
    cursors.commitFailed(declared);
    QVERIFY(!cursors.isLive("third"));
    QVERIFY(!cursors.isLive("fourth"));

    // Closing: only a live cursor is closed, once; the transaction empties as its cursors close.
    cursors.began();
    cursors.declared("fifth");
    QVERIFY(!cursors.isEmpty());
    // The result says whether there is a cursor to close. The first call also forgets the name, so
    // the repeated one returns false.
    QVERIFY(cursors.closing("fifth"));
    QVERIFY(!cursors.closing("fifth"));
    // Emptiness concerns the transaction's own cursors: "outside" is still live at this point.
    QVERIFY(cursors.isEmpty());
    QVERIFY(!cursors.closing("never declared"));

    // The transaction begun above was neither committed nor rolled back; forgetAll drops it along
    // with every cursor, including the one that outlived the earlier transactions.
    cursors.forgetAll();
    QVERIFY(!cursors.isOpen());
    QVERIFY(!cursors.isLive("outside"));
}

void PostgresPartsTest::boundsPreparedStatements()
{
    db::PostgresPreparedStatements statements;
    QCOMPARE(statements.find("select 1"), QByteArray());
    // Names count from 1 while the texts count from 0, so "text 0" gets norva_query_1 and "text
    // 199" gets norva_query_200.
    for (int index = 0; index < 199; ++index)
        statements.add("text " + QByteArray::number(index), statements.freshName());
    QVERIFY(!statements.isFull());
    statements.add("text 199", statements.freshName());
    QVERIFY(statements.isFull()); // 200 names: the session drops them before preparing another
    QCOMPARE(statements.find("text 0"), QByteArray("norva_query_1"));
    QCOMPARE(statements.find("text 199"), QByteArray("norva_query_200"));

    // take returns the name and removes the entry, which brings the count back to 199 and makes
    // room for one more.
    QCOMPARE(statements.take("text 0"), QByteArray("norva_query_1"));
    QCOMPARE(statements.find("text 0"), QByteArray());
    QVERIFY(!statements.isFull());

    // Names are never given twice in a session, not even after the server dropped them all.
    statements.clear();
    QCOMPARE(statements.find("text 199"), QByteArray());
    // The counter goes on from 200 although clear emptied the table.
    QCOMPARE(statements.freshName(), QByteArray("norva_query_201"));
}

void PostgresPartsTest::boundsLongQueries()
{
    db::PostgresLongQueries memo;
    // Fills the memo exactly to its bound of 1000, with the first and last entries still present.
    for (int index = 1; index <= 1000; ++index)
        memo.add("query " + QByteArray::number(index));
    QVERIFY(memo.contains("query 1"));
    QVERIFY(memo.contains("query 1000"));
    QVERIFY(!memo.contains("query 1001"));
    memo.add("query 1001"); // past the bound the memo starts afresh
    QVERIFY(memo.contains("query 1001"));
    QVERIFY(!memo.contains("query 1"));
    // The newest of the old entries is gone too: the memo is emptied as a whole instead of
    // dropping its oldest entry, and the query that overflowed it is added afterwards.
    QVERIFY(!memo.contains("query 1000"));
}

void PostgresPartsTest::looksUpEachTypeOnce()
{
    db::PostgresTypeCache types;
    QList<unsigned int> asked;
    // Stands in for the question to the server and records every type it is asked about, so that
    // the order and number of calls can be checked at the end.
    auto lookUp = [&](unsigned int typeOid) {
        asked.append(typeOid);
        return typeOid == 90001 ? db::Variant::Kind::Number : db::Variant::Kind::Text;
    };
    QCOMPARE(types.kindOf(1700, lookUp), db::Variant::Kind::Number); // numeric: built in
    QCOMPARE(types.kindOf(25, lookUp), db::Variant::Kind::Text);     // text: built in
    QCOMPARE(types.kindOf(90001, lookUp), db::Variant::Kind::Number);
    QCOMPARE(types.kindOf(90002, lookUp), db::Variant::Kind::Text);
    // Answered from the cache, as is the next call. A type that turned out to be Text is
    // remembered as well, not just one with a special kind.
    QCOMPARE(types.kindOf(90001, lookUp), db::Variant::Kind::Number);
    QCOMPARE(types.kindOf(90002, lookUp), db::Variant::Kind::Text);
    // Six requests led to two lookups: the built-in types never reach the callback, and each of
    // the others reaches it once.
    QCOMPARE(asked, (QList<unsigned int>{90001, 90002}));
}

// Runs under a QCoreApplication, so no display is required. The .moc file included next supplies
// the meta-object code, needed here because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(PostgresPartsTest)
#include "tst_postgres_parts.moc"
