// Every statement text the module sends, unchanged, against a small fixture.
#include "ModuleStatements.h"
#include "ServerFixture.h"
#include "platform/db/Clock.h"

#include "platform/db/Error.h"
#include "server/sqlite/OracleConnection.h"
#include "server/Server.h"

#include <QTest>

using db::Variant;

// Runs the module's statements against a freshly filled database and compares columns, value types
// and rows. Each test binds parameters, reads everything through fetchAll and compares rows as
// text joined with bars, or single values where the text would hide the type. A new fixture is
// built before each test and each data row, so tests may insert fixed keys and change session
// state without clearing up. The expected figures for the stock series are worked out by hand from
// the movements, and new stock data in the fixture can change them.
class TestServerStatements : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace the whole database and its session.
    std::unique_ptr<ServerFixture> fixture;
    // Valid only once init() has run. Take it anew in each test, as the reference ends with its
    // fixture.
    db::Connection &session() { return *fixture->session; }

    // Fixes the company at 1 and the family at 0, which means no family filter, and uses warehouse
    // 10 unless told otherwise. Tests for another company bind their own values.
    Binds seriesBinds(const Variant &start, const Variant &end, double material, double warehouse = 10)
    {
        return {{"DATA_INICIO", start}, {"DATA_FINAL", end}, {"CODIGO_EMPRESA", 1.0},
                {"CODIGO_ALMOXARIFADO", warehouse}, {"CODIGO_FAMILIA", 0.0}, {"CODIGO_MATERIAL", material}};
    }

private slots:
    // Qt Test calls this before each test function and again for each of its data rows. The new
    // fixture is built before the old one is destroyed, so for a moment both exist.
    void init()
    {
        fixture = std::make_unique<ServerFixture>();
        fixture->addStockData();
    }

    // The company name arrives already joined with its code, padded to two places: company 1 reads
    // "( 1) Alfa Indústria".
    void companiesTheUserMaySee()
    {
        const ResultRows result = fetchAll(session(), statements::companies());
        QCOMPARE(result.columns, QStringList({"CODIGO_EMPRESA", "RAZAO_SOCIAL", "UF"}));
        QCOMPARE(rowTexts(result), QStringList({"1|( 1) Alfa Indústria|SP", "2|( 2) Beta Comércio|RJ"}));
    }

    void stockPositions_data()
    {
        // Expected rows read material|warehouse|family and must be listed in text order, because
        // the test sorts what it gets before comparing.
        QTest::addColumn<double>("warehouse");
        QTest::addColumn<double>("family");
        QTest::addColumn<double>("material");
        QTest::addColumn<QStringList>("rows");
        // Only type 'M' materials in company 1's warehouses; 0 means every value of a filter.
        QTest::newRow("all") << 0.0 << 0.0 << 0.0 << QStringList({"100|10|1", "100|11|1", "101|11|1", "102|10|2"});
        QTest::newRow("warehouse 11") << 11.0 << 0.0 << 0.0 << QStringList({"100|11|1", "101|11|1"});
        QTest::newRow("family 2") << 0.0 << 2.0 << 0.0 << QStringList({"102|10|2"});
        QTest::newRow("material 100") << 0.0 << 0.0 << 100.0 << QStringList({"100|10|1", "100|11|1"});
        // Warehouse 20 is asked for together with company 1 and gives an empty result, not an
        // error.
        QTest::newRow("no match") << 20.0 << 0.0 << 0.0 << QStringList();
    }

    // Binds the company in lower case and the filters in upper case, so it also relies on
    // parameter names matching in either case.
    void stockPositions()
    {
        QFETCH(double, warehouse);
        QFETCH(double, family);
        QFETCH(double, material);
        QFETCH(QStringList, rows);
        const ResultRows result = fetchAll(session(), statements::stockPositions(),
                                           {{"codigo_empresa", 1.0}, {"CODIGO_ALMOXARIFADO", warehouse},
                                            {"CODIGO_FAMILIA", family}, {"CODIGO_MATERIAL", material}});
        QCOMPARE(result.columns, QStringList({"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "CODIGO_FAMILIA"}));
        // Sorted here so that the test does not depend on the order in which the statement returns
        // its rows.
        QStringList got = rowTexts(result);
        got.sort();
        QCOMPARE(got, rows);
    }

    void seriesOfOneMaterial()
    {
        // 15/01/2024 to 20/03/2024: three points. Company 1 issued 15, 20 and 0 (DMM 35/3);
        // warehouse 10 alone 10, 20, 0 (deviation 10, safety stock 10 × 1.65 × √(30/30)).
        const ResultRows result = fetchAll(session(), statements::series(),
                                           seriesBinds(date(2024, 1, 15), date(2024, 3, 20), 100));
        // The deviation divides by one less than the number of months: for 10, 20, 0 the mean is
        // 10 and the squares sum to 200, so √(200/2) = 10. Consumption and DMM cover the whole
        // company, while the safety stock uses only the chosen warehouse.
        QCOMPARE(result.columns, QStringList({"CODIGO_MATERIAL", "NOME_MATERIAL", "MES_DESC", "ESTOQUE_ATUAL", "CONSUMO",
                                              "DMM", "DATA", "ESTOQUE_SEGURANCA", "USUARIO", "DIAS"}));
        // Column 6 is DATA. It is checked by kind because a date sent as text would look the same
        // in the row comparison below.
        QCOMPARE(result.kinds[6], Variant::Kind::DateTime);
        // One row per month. The first two are dated at the month's end and the last at the end of
        // the period, 20/03. DMM and safety stock describe the whole period and so repeat on each
        // row.
        QCOMPARE(rowTexts(result), QStringList({
                                       "100|Parafuso 10mm|JAN/24|90|15|11.667|31/01/2024|16.5|NORVA|0",
                                       "100|Parafuso 10mm|FEV/24|70|20|11.667|29/02/2024|16.5|NORVA|0",
                                       "100|Parafuso 10mm|MAR/24|70|0|11.667|20/03/2024|16.5|NORVA|0",
                                   }));
    }

    void seriesPeriods_data()
    {
        // The first point stands at the end of the start's month, even when the period ends
        // earlier; a later point stops at the period's end if that comes before its month's end.
        QTest::addColumn<Variant>("start");
        QTest::addColumn<Variant>("end");
        QTest::addColumn<QStringList>("points"); // date|consumption
        // The movement of 25/03 lies after the period, yet it counts, because the single point
        // covers March as a whole.
        QTest::newRow("days of one month") << date(2024, 3, 5) << date(2024, 3, 10) << QStringList({"31/03/2024|4"});
        // The second point ends on 01/02, so it takes the 2 of that day and leaves out the 8 of
        // 05/02.
        QTest::newRow("month end to next day") << date(2024, 1, 31) << date(2024, 2, 1)
                                               << QStringList({"31/01/2024|1", "01/02/2024|2"});
        // Here the same February runs to its end and gives 2 + 8 = 10.
        QTest::newRow("end before start's month end") << date(2024, 2, 20) << date(2024, 2, 21)
                                                       << QStringList({"29/02/2024|10"});
        // Both bounds carry a time, but the points match whole days. April has no movement and
        // still gets a point, with 0.
        QTest::newRow("time of day is dropped") << date(2024, 3, 5, 15, 30) << date(2024, 4, 2, 23, 0)
                                                << QStringList({"31/03/2024|4", "02/04/2024|0"});
    }

    // Inserts its movements on every data row, which works without doubling them because init()
    // has just built a new database.
    void seriesPeriods()
    {
        QFETCH(Variant, start);
        QFETCH(Variant, end);
        QFETCH(QStringList, points);
        // Material 102 in warehouse 10: 1 out on 31/01, 2 on 01/02, 8 on 05/02, 4 on 25/03.
        for (const char *sql : {"INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (102, 10, TO_DATE('31/01/2024'), 'S', 1)",
                                "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (102, 10, TO_DATE('01/02/2024'), 'S', 2)",
                                "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (102, 10, TO_DATE('05/02/2024'), 'S', 8)",
                                "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (102, 10, TO_DATE('25/03/2024'), 'S', 4)"})
            execute(session(), QString::fromLatin1(sql));
        const ResultRows result = fetchAll(session(), statements::series(), seriesBinds(start, end, 102));
        QStringList got;
        // Keeps only DATA and CONSUMO, columns 6 and 4, in the order used by the expected points.
        for (const auto &row : result.rows)
            got.append(rowText({row[6], row[4]}));
        QCOMPARE(got, points);
    }

    void averageAndSafetyStock_data()
    {
        // DMM is the sum of the months divided by their number. The safety stock is deviation ×
        // 1.65 × √(lead time / 30), so a lead time of 30 leaves the factor at 1.
        QTest::addColumn<QList<double>>("monthly");
        QTest::addColumn<double>("leadTime");
        QTest::addColumn<QString>("dmm");
        QTest::addColumn<QString>("safety");
        // Deviation of (10, 20, 0) is 10, of (10, 5, 0) 5, of (1, 1, 0) √(1/3) = 0.57735…
        QTest::newRow("10 20 0") << QList<double>{10, 20, 0} << 30.0 << "10" << "16.5";
        // Mean 5, squares 25 + 0 + 25, so √(50/2) = 5 and 5 × 1.65 = 8.25.
        QTest::newRow("10 5 0") << QList<double>{10, 5, 0} << 30.0 << "5" << "8.25";
        // A deviation that does not come out even: 0.57735 × 1.65 = 0.95263. The text is compared
        // to 15 digits, so rounding on the way would show.
        QTest::newRow("1 1 0") << QList<double>{1, 1, 0} << 30.0 << "0.667" << "0.952627944162883";
        // √(120/30) = 2 doubles the 8.25 of the same months above.
        QTest::newRow("lead time 120") << QList<double>{10, 5, 0} << 120.0 << "5" << "16.5";
        // 5 × 1.65 × √1.5: a whole lead time divided by 30 keeps its fraction
        QTest::newRow("lead time 45") << QList<double>{10, 5, 0} << 45.0 << "5" << "10.1041451889806";
    }

    void averageAndSafetyStock()
    {
        QFETCH(QList<double>, monthly);
        QFETCH(double, leadTime);
        QFETCH(QString, dmm);
        QFETCH(QString, safety);
        // Adds a material of its own, number 300, with the lead time under test, so that only the
        // movements below enter its figures.
        execute(session(), QStringLiteral("INSERT INTO NORVA_MAT.MATERIAL VALUES (300, 'Teste', 1, 'M', :lead, 10)"),
                {{"lead", leadTime}});
        execute(session(), QStringLiteral("INSERT INTO NORVA_MAT.ESTOQUE VALUES (300, 10)"));
        // Month 0 is April, so the values fall on the 10th of April, May and June. A month of 0
        // gets no movement at all, yet it must still count as a zero in both the mean and the
        // deviation.
        for (int month = 0; month < monthly.size(); ++month)
            if (monthly[month] > 0)
                execute(session(), QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (300, 10, :d, 'S', :q)"),
                        {{"d", date(2024, 4 + month, 10)}, {"q", monthly[month]}});
        const ResultRows result = fetchAll(session(), statements::series(),
                                           seriesBinds(date(2024, 4, 1), date(2024, 6, 30), 300));
        // April to June gives three points, June among them although nothing moved in it. Without
        // this check an empty result would pass the loop below.
        QCOMPARE(result.rows.size(), 3);
        for (const auto &row : result.rows) {
            QCOMPARE(rowText({row[5]}), dmm);
            QCOMPARE(rowText({row[7]}), safety);
        }
    }

    // Asks for company 2 and its warehouse 20. The statement must then return no rows at all, not
    // rows with an empty safety stock.
    void seriesWithoutSafetyFactorHasNoRows()
    {
        const ResultRows result = fetchAll(session(), statements::series(),
                                           {{"DATA_INICIO", date(2024, 1, 1)}, {"DATA_FINAL", date(2024, 2, 1)},
                                            {"CODIGO_EMPRESA", 2.0}, {"CODIGO_ALMOXARIFADO", 20.0},
                                            {"CODIGO_FAMILIA", 0.0}, {"CODIGO_MATERIAL", 100.0}});
        QVERIFY(result.rows.isEmpty());
    }

    // Sends the statements that prepare a session, in order: the role, the NLS settings, then the
    // company, which is read back with a query. Enabling the role touches no rows, so it returns
    // 0.
    void sessionSetUp()
    {
        auto &connection = *fixture->session;
        const server::Credentials credentials = server::Server::readCredentials(fixture->directory.filePath("server"));
        QCOMPARE(execute(connection, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ") + credentials.rolePassword), 0);
        execute(connection, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        execute(connection, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"), {{"empresa", 2.0}});
        QCOMPARE(rowTexts(fetchAll(connection, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"))),
                 QStringList({"2"}));
        // Given 600 ms on purpose: SYSDATE carries whole seconds, so 10:30:15.600 must come back
        // as 10:30:15.000.
        const QDateTime fixedMoment(QDate(2026, 12, 15), QTime(10, 30, 15, 600));
        const db::FixedClock fixed(fixedMoment);
        const ResultRows clock = fetchAll(connection, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        // An alias in double quotes keeps its case; the unquoted names in the other tests come
        // back in upper case.
        QCOMPARE(clock.columns, QStringList({"Data"}));
        QCOMPARE(clock.rows.at(0).at(0).kind(), Variant::Kind::DateTime);
        QCOMPARE(clock.rows[0][0].toDateTime().toQDateTime(), fixedMoment.addMSecs(-fixedMoment.time().msec()));
    }

    // The pattern must take the asterisks literally and respect case, so neither '*bde*lower' nor
    // 'OTHER' is found. The two matches were inserted in the opposite order to their n_value,
    // which makes the sorting visible.
    void handOverRows()
    {
        for (const char *sql : {"INSERT INTO NORVA.NORVA_SESSION VALUES ('*BDE*SERVER NAME', 'srv', 2)",
                                "INSERT INTO NORVA.NORVA_SESSION VALUES ('*BDE*LANGUAGE', '2', 1)",
                                "INSERT INTO NORVA.NORVA_SESSION VALUES ('*bde*lower', 'x', 3)",
                                "INSERT INTO NORVA.NORVA_SESSION VALUES ('OTHER', 'y', 0)"})
            execute(session(), QString::fromLatin1(sql));
        const ResultRows rows = fetchAll(session(), QStringLiteral("select * from norva.norva_session where name like '*BDE*%' order by n_value"));
        QCOMPARE(rows.columns, QStringList({"NAME", "C_VALUE", "N_VALUE"}));
        QCOMPARE(rowTexts(rows), QStringList({"*BDE*LANGUAGE|2|1", "*BDE*SERVER NAME|srv|2"}));
        // A DELETE without FROM is accepted and returns the number of rows removed: 2 of the 4,
        // which leaves 2.
        QCOMPARE(execute(session(), QStringLiteral("delete norva.norva_session where name like '*BDE*%'")), 2);
        QCOMPARE(rowTexts(fetchAll(session(), QStringLiteral("select count(*) from norva.norva_session"))), QStringList({"2"}));
    }

    void helperLookups()
    {
        QCOMPARE(rowTexts(fetchAll(session(), QStringLiteral("select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"),
                                   {{"empresa", 2.0}})),
                 QStringList({"Beta Comércio"}));
        // The key travels as text and still finds the numeric code.
        const ResultRows name = fetchAll(session(), QStringLiteral("SELECT Nome FROM NORVA_MAT.Familia WHERE Codigo_Familia = :1\r\nAND (NOME IS NOT NULL)"),
                                         {{"1", QStringLiteral("2")}});
        // The statement says Nome without quotes, and the column is reported as NOME.
        QCOMPARE(name.columns, QStringList({"NOME"}));
        QCOMPARE(rowTexts(name), QStringList({"Tintas"}));
        // The length 4 is given because the bytes end in a zero: without it QByteArray would stop
        // there and hold 3. The value must come back with that zero intact.
        execute(session(), QStringLiteral("UPDATE NORVA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1"),
                {{"logo", Variant::fromBytes(QByteArray("BM\x06\x00", 4))}});
        // The logo query has no parameter for the company; it reads the one set in the session, so
        // this has to run first.
        execute(session(), QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"), {{"empresa", 1.0}});
        const ResultRows logo = fetchAll(session(), QStringLiteral("SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA\r\n WHERE CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA"));
        QCOMPARE(logo.rows.at(0).at(0), Variant::fromBytes(QByteArray("BM\x06\x00", 4)));
    }

    void materialCheck_data()
    {
        // Material and warehouse are bound as text and the family as a number. A family of 0
        // accepts any family.
        QTest::addColumn<QString>("material");
        QTest::addColumn<double>("family");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<bool>("passes");
        QTest::newRow("stock row in warehouse") << "100" << 1.0 << "11" << true;
        // Material 101 is tied to warehouse 11 only: it fails for 10 here and passes for 11 in the
        // next row.
        QTest::newRow("own warehouse") << "101" << 0.0 << "10" << false;
        QTest::newRow("own warehouse matches") << "101" << 1.0 << "11" << true;
        QTest::newRow("other family") << "100" << 2.0 << "10" << false;
        // With warehouse 0 the result depends on the material's own warehouse: 100 has one and
        // passes, 102 has none and fails.
        QTest::newRow("warehouse 0, own set") << "100" << 0.0 << "0" << true;
        QTest::newRow("warehouse 0, own unset") << "102" << 0.0 << "0" << false;
        QTest::newRow("type S") << "103" << 0.0 << "10" << false;
    }

    // The statement answers by whether it returns a row; what the row contains does not matter.
    void materialCheck()
    {
        QFETCH(QString, material);
        QFETCH(double, family);
        QFETCH(QString, warehouse);
        QFETCH(bool, passes);
        const ResultRows result = fetchAll(session(), statements::materialCheck(),
                                           {{"Material", material}, {"Codigo_Familia", family}, {"Codigo_Almoxarifado", warehouse}});
        QCOMPARE(!result.rows.isEmpty(), passes);
    }

    // Builds the text the way a lookup dialog does: the lookup statement becomes a subquery, and
    // filter and order are added after it around the comments. This is why the quoted column
    // names, accents included, must be visible outside the subquery.
    void lookupDialogStatements()
    {
        const QString warehouses = QStringLiteral("SELECT T.*  FROM (\r\n") + statements::warehouseLookup("1")
                                   + QStringLiteral("\r\n) T \r\n/* Clausula WHERE */\r\nWHERE Upper(\"Nome\") LIKE '%A%' \r\n/* Clausula ORDER BY */\r\n AND ativo = 1 \r\n");
        const ResultRows found = fetchAll(session(), warehouses);
        QCOMPARE(found.columns, QStringList({"Nome", "Código", "ATIVO"}));
        // Upper() turns both names to capitals before the search for A, so "Central" and "Filial"
        // both match.
        QCOMPARE(rowTexts(found), QStringList({"Central|10|1", "Filial|11|1"}));
        const QString families = QStringLiteral("SELECT * FROM (\r\n") + statements::familyLookup()
                                 + QStringLiteral("\r\n)\r\n/* Clausula WHERE */\r\nWHERE \"Família\" LIKE 'tin%' \r\n/* Clausula ORDER BY */\r\nORDER BY \"Código\"\r\n");
        QVERIFY(fetchAll(session(), families).rows.isEmpty()); // LIKE is case-sensitive
        QString upper = families;
        // Changes only the condition, so the row found below is due to comparing in upper case on
        // both sides.
        upper.replace(QStringLiteral("WHERE \"Família\" LIKE 'tin%'"), QStringLiteral("WHERE Upper(\"Família\") LIKE 'TIN%'"));
        const ResultRows tintas = fetchAll(session(), upper);
        QCOMPARE(tintas.columns, QStringList({"Código", "Família"}));
        QCOMPARE(rowTexts(tintas), QStringList({"2|Tintas"}));
        QCOMPARE(rowTexts(fetchAll(session(), QStringLiteral("SELECT CODIGO_FAMILIA FROM NORVA_MAT.Familia \r\nWHERE (Codigo_Familia = :Familia)"),
                                   {{"Familia", QStringLiteral("1")}})),
                 QStringList({"1"}));
    }

    // The order matters: a failed posting leaves the inconsistency in the session, the record
    // block writes it to the table, the query reads it and the clear block empties it.
    void accountingInconsistencies()
    {
        auto &connection = session();
        try {
            execute(connection, QStringLiteral("BEGIN NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, :d, 'NF 77', 100, 90); END;"),
                    {{"d", date(2024, 5, 2)}});
            QFAIL("an inconsistent posting must fail");
        } catch (const db::Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("CTB_ONLINE")));
        }
        // Runs after the posting has thrown, so what the posting noted must survive its failure in
        // the same session.
        execute(connection, QStringLiteral("BEGIN") + QStringLiteral("  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") + QStringLiteral("END;"));
        const ResultRows recorded = fetchAll(connection, statements::inconsistencies());
        QCOMPARE(recorded.columns, QStringList({"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO", "DESCRICAO"}));
        QCOMPARE(recorded.kinds[1], Variant::Kind::DateTime);
        QCOMPARE(recorded.rows.size(), 1);
        // Only the first five columns are compared in full; the two with descriptions are left
        // out, so their wording may change.
        QCOMPARE(rowText(recorded.rows[0].mid(0, 5)), QStringLiteral("1|02/05/2024|NF 77|LANÇAMENTO CONTÁBIL|NF 77"));
        // The block is expected to return 0 even though the recorded row is gone afterwards, as
        // the next line shows.
        QCOMPARE(execute(connection, QStringLiteral("BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;")), 0);
        QVERIFY(fetchAll(connection, statements::inconsistencies()).rows.isEmpty());
    }

    void errorMessages()
    {
        // CHR(13) and CHR(10) put a line break inside the stored message, which must come back as
        // the two characters \r\n.
        execute(session(), QStringLiteral("INSERT INTO NORVA.MENSAGEM_ERRO VALUES ('ORA-01722', 'Número inválido.' || CHR(13) || CHR(10) || 'Verifique os valores.')"));
        const QString sql = QStringLiteral("select norva.pkg_erro.mensagem_erro(:1) mensagem from dual");
        // The text passed in is a whole error of two lines, while the table holds only the code
        // ORA-01722, so the function has to find the message by the code.
        const ResultRows known = fetchAll(session(), sql, {{"1", QStringLiteral("ORA-01722: invalid number\nORA-06512: at line 1")}});
        QCOMPARE(known.columns, QStringList({"MENSAGEM"}));
        QCOMPARE(known.rows[0][0].toString(), QStringLiteral("Número inválido.\r\nVerifique os valores."));
        // This code has no entry in the table, so the general message is expected; only its
        // beginning is compared.
        const ResultRows unknown = fetchAll(session(), sql, {{"1", QStringLiteral("ORA-00942: table or view does not exist")}});
        QVERIFY(unknown.rows[0][0].toString().startsWith(QStringLiteral("Ocorreu um erro inesperado")));
        // A text that is no server error is its own message; no text at all gets the general one.
        const ResultRows own = fetchAll(session(), sql, {{"1", QStringLiteral("Nenhuma impressora disponível")}});
        QCOMPARE(own.rows[0][0].toString(), QStringLiteral("Nenhuma impressora disponível"));
        // An empty Variant binds null, which must yield the general message rather than a null
        // result.
        const ResultRows none = fetchAll(session(), sql, {{"1", Variant()}});
        QVERIFY(none.rows[0][0].toString().startsWith(QStringLiteral("Ocorreu um erro inesperado")));
    }
};

QTEST_GUILESS_MAIN(TestServerStatements)
#include "tst_server_statements.moc"
