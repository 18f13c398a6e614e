// A search for a text anywhere in a material's name ("Contendo") on the embedded server goes
// through the trigram index of the names when the text has three or more fixed characters, and
// finds exactly the rows, in the same order, that the LIKE alone finds: each case mode, accents,
// wildcards and quotes typed as text; the triggers that keep the index; servers made before it.
#include "MaterialLookup.h"
#include "ServerFixture.h"

#include "server/Server.h"
#include "server/dialect/LikePrefix.h"
#include "server/dialect/OracleDialect.h"
#include "server/sqlite/OracleConnection.h"

#include <QTest>

namespace {

using CodeList = QList<int>;

// The codes of the rows, in the order the server gives them.
CodeList codesOf(db::Connection &connection, const QString &sql)
{
    CodeList codes;
    for (const QList<db::Variant> &row : fetchAll(connection, sql).rows)
        codes.append(int(row.value(0).toNumber()));
    return codes;
}

// Names with accents in both cases, the same words in capitals and small letters, a % and a _ and
// a quote inside names, a ß (whose capitals are two letters), and a name that is null. The
// family of each is 1, so the rows come in the order they were written.
const char *const materials[][2] = {
    {"1", "'PARAFUSO SEXTAVADO'"}, {"2", "'parafuso fenda'"},      {"3", "'Arruela de pressão'"},
    {"4", "'ARRUELA DE PRESSÃO'"}, {"5", "'Óleo 50% sintético'"},  {"6", "'CABO_AÇO 3/8'"},
    {"7", "'D''ÁGUA FILTRO'"},     {"8", "'Ácido cítrico'"},       {"9", "NULL"},
    {"10", "'Straße Schraube'"},   {"11", "'CABOXAÇO 1/2'"},       {"12", "'Porca \"sextavada\"'"},
};

} // namespace

class TestContainsSearch : public QObject {
    Q_OBJECT

    ServerFixture *fixture = nullptr;

private slots:
    void initTestCase()
    {
        fixture = new ServerFixture;
        for (const auto &material : materials)
            addLookupMaterial(*fixture->session, QLatin1String(material[0]), QString::fromUtf8(material[1]));
    }

    void cleanupTestCase() { delete fixture; }

    void fixedRuns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("runs");

        QTest::newRow("around") << "%ABC%" << QStringList{"ABC"};
        QTest::newRow("too short") << "%AB%" << QStringList{};
        QTest::newRow("split by _") << "%CABO_AÇO%" << QStringList{"CABO", "AÇO"};
        QTest::newRow("split by %") << "%50%% SIN%" << QStringList{" SIN"};
        QTest::newRow("quote kept") << "%D'ÁGUA%" << QStringList{"D'ÁGUA"};
        QTest::newRow("three code points outside the BMP") << QStringLiteral("%\U0001F600\U0001F601\U0001F602%")
                                                           << QStringList{QStringLiteral("\U0001F600\U0001F601\U0001F602")};
        QTest::newRow("two code points outside the BMP") << QStringLiteral("%\U0001F600\U0001F601%") << QStringList{};
        QTest::newRow("U+0000") << QStringLiteral("%AB%1CD%").arg(QChar(0)) << QStringList{};
    }

    void fixedRuns()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, runs);
        QCOMPARE(server::likeFixedRuns(pattern, 3), runs);
    }

    // Each case as the dialog writes it (the typed text with a-z changed for the case mode, quotes
    // doubled), the rows worked out by hand from the names above: the server changes the whole name,
    // so an accented letter typed in the other case finds nothing.
    void rowsFound_data()
    {
        QTest::addColumn<QString>("whereLine");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<CodeList>("codes");
        QTest::addColumn<bool>("reportLookup");

        QTest::newRow("capitals") << "WHERE Upper(\"Material\") LIKE '%PARAFUSO%' " << true << CodeList{1, 2} << false;
        QTest::newRow("small letters") << "WHERE Lower(\"Material\") LIKE '%parafuso%' " << true << CodeList{1, 2} << false;
        QTest::newRow("identical, small") << "WHERE \"Material\" LIKE '%parafuso%' " << true << CodeList{2} << false;
        QTest::newRow("identical, capitals") << "WHERE \"Material\" LIKE '%PARAFUSO%' " << true << CodeList{1} << false;
        QTest::newRow("capitals, accent typed small") << "WHERE Upper(\"Material\") LIKE '%PRESSãO%' " << true << CodeList{} << false;
        QTest::newRow("capitals, accent typed capital") << "WHERE Upper(\"Material\") LIKE '%PRESSÃO%' " << true << CodeList{3, 4} << false;
        QTest::newRow("small letters, accent typed capital") << "WHERE Lower(\"Material\") LIKE '%pressÃo%' " << true << CodeList{} << false;
        QTest::newRow("small letters, accented start") << "WHERE Lower(\"Material\") LIKE '%ácido%' " << true << CodeList{8} << false;
        QTest::newRow("identical, accent") << "WHERE \"Material\" LIKE '%pressão%' " << true << CodeList{3} << false;
        QTest::newRow("capitals of ß") << "WHERE Upper(\"Material\") LIKE '%STRASSE%' " << true << CodeList{10} << false;
        QTest::newRow("% typed, short run") << "WHERE Upper(\"Material\") LIKE '%50%%' " << false << CodeList{5} << false;
        QTest::newRow("% typed between runs") << "WHERE Upper(\"Material\") LIKE '%50% SINT%' " << true << CodeList{5} << false;
        QTest::newRow("_ typed matches any letter") << "WHERE \"Material\" LIKE '%CABO_AÇO%' " << true << CodeList{6, 11} << false;
        QTest::newRow("quote typed") << "WHERE Upper(\"Material\") LIKE '%D''áGUA%' " << true << CodeList{} << false;
        QTest::newRow("quote typed, capitals") << "WHERE \"Material\" LIKE '%D''ÁGUA%' " << true << CodeList{7} << false;
        QTest::newRow("double quotes typed") << "WHERE Upper(\"Material\") LIKE '%\"SEXTAVADA\"%' " << true << CodeList{12} << false;
        QTest::newRow("two letters") << "WHERE Upper(\"Material\") LIKE '%AR%' " << false << CodeList{1, 2, 3, 4} << false;
        QTest::newRow("nothing found") << "WHERE Upper(\"Material\") LIKE '%XYZ%' " << true << CodeList{} << false;
        QTest::newRow("blank inside") << "WHERE Upper(\"Material\") LIKE '%O SEXTAVAD%' " << true << CodeList{1} << false;
        QTest::newRow("end of the name") << "WHERE Upper(\"Material\") LIKE '%SEXTAVADO' " << true << CodeList{1} << false;
        QTest::newRow("report lookup") << "WHERE Upper(\"Material\") LIKE '%ARRUELA%' " << true << CodeList{3, 4} << true;
    }

    void rowsFound()
    {
        QFETCH(QString, whereLine);
        QFETCH(bool, indexed);
        QFETCH(CodeList, codes);
        QFETCH(bool, reportLookup);
        const QString sql = materialLookupStatement(whereLine, reportLookup);
        const QString translated = server::translateOracle(sql).statements.value(0);
        QCOMPARE(translated.contains(QStringLiteral("MATERIAL_NOME_TRECHOS")), indexed);
        QCOMPARE(codesOf(*fixture->session, sql), codes);
    }

    // Without a chosen order the rows come as the server reads them: the lookup's family filter reads
    // the materials by family, then in the order written, each with its warehouses in order. The
    // narrowed search keeps that order rather than the order of the matches.
    void sameOrderAsTheLikeAlone()
    {
        db::Connection &session = *fixture->session;
        addLookupMaterial(session, QStringLiteral("30"), QStringLiteral("'CHAVE FIXA'"), QStringLiteral("3"));
        addLookupMaterial(session, QStringLiteral("31"), QStringLiteral("'CHAVE INGLESA'"), QStringLiteral("2"));
        addLookupMaterial(session, QStringLiteral("32"), QStringLiteral("'CHAVE ALLEN'"), QStringLiteral("1"));
        execute(session, QStringLiteral("INSERT INTO NORVA_MAT.ESTOQUE VALUES (30, 2)"));
        const QString sql = materialLookupStatement(QStringLiteral("WHERE Upper(\"Material\") LIKE '%CHAVE%' "));
        QVERIFY(server::translateOracle(sql).statements.value(0).contains(QStringLiteral("MATERIAL_NOME_TRECHOS")));
        QCOMPARE(codesOf(session, sql), (CodeList{32, 31, 30, 30}));
        const ResultRows rows = fetchAll(session, sql);
        QCOMPARE(rows.columns, (QStringList{QStringLiteral("Código"), QStringLiteral("Material")}));
        QCOMPARE(rows.rows.value(0).value(1).toString(), QStringLiteral("CHAVE ALLEN"));
    }

    // Only the material name is narrowed: another column of the same statement, or a name that
    // comes from another table, keeps the LIKE alone.
    void otherColumnsUntouched_data()
    {
        QTest::addColumn<QString>("sql");

        QTest::newRow("code column") << materialLookupStatement(QStringLiteral("WHERE Upper(\"Código\") LIKE '%123%'"));
        QTest::newRow("family name") << QStringLiteral("SELECT * FROM (Select F.Nome \"Material\" FROM NORVA_MAT.Familia F)"
                                                       " WHERE Upper(\"Material\") LIKE '%ABC%'");
        QTest::newRow("grouped") << QStringLiteral("SELECT * FROM (Select M.Nome \"Material\", COUNT(*) N FROM NORVA_MAT.Material M"
                                                   " GROUP BY M.Nome) WHERE Upper(\"Material\") LIKE '%ABC%'");
        QTest::newRow("more than the LIKE") << QStringLiteral("SELECT * FROM (Select M.Nome \"Material\" FROM NORVA_MAT.Material M)"
                                                              " WHERE Upper(\"Material\") LIKE '%ABC%' OR 1 = 1");
        QTest::newRow("ESCAPE") << QStringLiteral("SELECT * FROM (Select M.Nome \"Material\" FROM NORVA_MAT.Material M)"
                                                  " WHERE Upper(\"Material\") LIKE '%AB!%C%' ESCAPE '!'");
    }

    void otherColumnsUntouched()
    {
        QFETCH(QString, sql);
        QVERIFY(!server::translateOracle(sql).statements.value(0).contains(QStringLiteral("MATERIAL_NOME_TRECHOS")));
    }

    // The triggers keep the index in the same statement as each change of a name.
    void indexFollowsChanges()
    {
        db::Connection &session = *fixture->session;
        const QString sql = materialLookupStatement(QStringLiteral("WHERE Upper(\"Material\") LIKE '%PARAFUSO%' "));
        addLookupMaterial(session, QStringLiteral("20"), QStringLiteral("'Parafuso novo'"));
        execute(session, QStringLiteral("UPDATE NORVA_MAT.MATERIAL SET NOME = 'Porca' WHERE CODIGO_MATERIAL = 2"));
        execute(session, QStringLiteral("UPDATE NORVA_MAT.MATERIAL SET NOME = 'parafuso curto' WHERE CODIGO_MATERIAL = 9"));
        execute(session, QStringLiteral("DELETE FROM NORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 1"));
        QCOMPARE(codesOf(session, sql), (CodeList{9, 20}));
    }

    // A server made before the index gets it when it is opened, over the names it holds.
    void olderServerGetsTheIndex()
    {
        QTemporaryDir directory;
        const QString folder = directory.filePath(QStringLiteral("server"));
        {
            auto session = server::createServer(folder);
            for (const char *trigger : {"MATERIAL_NOME_TRECHOS_INCLUI", "MATERIAL_NOME_TRECHOS_EXCLUI", "MATERIAL_NOME_TRECHOS_ALTERA"})
                execute(*session, QStringLiteral("DROP TRIGGER NORVA_MAT.%1").arg(QLatin1String(trigger)));
            execute(*session, QStringLiteral("DROP TABLE NORVA_MAT.MATERIAL_NOME_TRECHOS"));
            addLookupMaterial(*session, QStringLiteral("1"), QStringLiteral("'Água sanitária'"));
        }
        const server::Credentials credentials = server::Server::readCredentials(folder);
        auto session = server::Server::open(folder).connectAsOwner(credentials.user);
        QCOMPARE(codesOf(*session, QStringLiteral("SELECT ROWID FROM NORVA_MAT.MATERIAL_NOME_TRECHOS"
                                                  " WHERE MATERIAL_NOME_TRECHOS MATCH 'MAIUSCULAS : \"SANITÁRIA\"'")),
                 CodeList{1});
        QCOMPARE(codesOf(*session, materialLookupStatement(QStringLiteral("WHERE Upper(\"Material\") LIKE '%SANITÁRIA%' "))),
                 CodeList{1});
    }
};

QTEST_GUILESS_MAIN(TestContainsSearch)
#include "tst_contains_search.moc"
