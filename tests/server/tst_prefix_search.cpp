// A search by the start of a text ("Iniciado") on the embedded server goes through an index and
// finds exactly the rows the LIKE alone finds: the range the translation puts before the LIKE, the
// name indexes of the materials, and servers made before those indexes existed.
#include "MaterialLookup.h"
#include "ServerFixture.h"

#include "platform/db/Error.h"
#include "server/dialect/LikePrefix.h"
#include "server/sqlite/OracleConnection.h"
#include "server/dialect/OracleDialect.h"
#include "server/Server.h"
#include "server/dialect/SqlLiteral.h"

#include <QTest>
#include <sqlite3.h>

namespace {

using CodeList = QList<int>;

// The texts SQLite gives in column of a statement run straight on database (no translation).
QStringList sqliteColumn(sqlite3 *database, const QString &sql, int column = 0)
{
    sqlite3_stmt *prepared = nullptr;
    // Compiles the first statement in the text, read up to its closing null byte. The temporary
    // UTF-8 buffer lives until the call returns, which is long enough.
    if (sqlite3_prepare_v2(database, sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK) {
        // The message is copied before anything else is called on the connection, since a later
        // SQLite call may replace it. Finalizing a null statement does nothing, so the failed case
        // needs no check.
        const QString message = QString::fromUtf8(sqlite3_errmsg(database));
        sqlite3_finalize(prepared);
        throw db::Error(message);
    }
    QStringList texts;
    // Copies each text at once, because SQLite's pointer is valid only until the next step. A NULL
    // column gives an empty text.
    while (sqlite3_step(prepared) == SQLITE_ROW)
        texts.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, column))));
    sqlite3_finalize(prepared);
    return texts;
}

CodeList sortedCodes(const QStringList &texts)
{
    // Sorting makes the comparison independent of the order in which a plan returns rows.
    // Duplicates are kept, so a row found twice still shows as a difference. Going through double
    // lets "1" and "1.0" both count as code 1.
    CodeList codes;
    for (const QString &text : texts)
        codes.append(int(text.toDouble()));
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The query plan of the SQLite statement that sql translates to, one line per step.
QString queryPlan(sqlite3 *database, const QString &sql)
{
    // Takes the first translated statement, or an empty text when there is none.
    const QString translated = server::translateOracle(sql).statements.value(0);
    // EXPLAIN QUERY PLAN describes the plan without running the query. Its columns are id, parent,
    // an unused one and the detail, so column 3 holds the readable step.
    return sqliteColumn(database, QStringLiteral("EXPLAIN QUERY PLAN ") + translated, 3).join(u'\n');
}

QStringList indexNames(sqlite3 *database)
{
    // Reads the catalogue of the attached NORVA_MAT schema, not of the main one. The order by name
    // matters because the result is compared with a fixed list.
    return sqliteColumn(database, QStringLiteral("SELECT name FROM NORVA_MAT.sqlite_master WHERE type = 'index'"
                                                 " AND tbl_name = 'MATERIAL' AND name LIKE 'MATERIAL_NOME%' ORDER BY name"));
}

// Names chosen around the edges of the ranges: a name just above a start (MATERIAM), accented
// capitals next to each other (É, Ê), letters outside ASCII whose case differs (á, Á), a quote, a %
// and a _ inside names, a character outside the BMP, and a name that is null.
const char *const materials[][2] = {
    {"1", "'MATERIAL 0765432'"},     {"2", "'Material 0765433'"},   {"3", "'material 0765499'"},
    {"4", "'MATERIAM'"},             {"5", "'ÁGUA SANITÁRIA'"},     {"6", "'água destilada'"},
    {"7", "'AGUA'"},                 {"8", "'D''ÁGUA FILTRO'"},     {"9", "'50% ALGODÃO'"},
    {"10", "'A_B PARAFUSO'"},        {"11", "'AXB PARAFUSO'"},      {"12", "NULL"},
    {"13", "'Éter'"},                {"14", "'Êxodo'"},             {"15", "'ZZZ 😀'"},
    {"16", "'ZZZ 😁'"},
};

} // namespace

// Checks the prefix search from the inside out: first the range computed from a pattern, the
// decoding of SQL literals and the translated text, none of which needs a database here, then the
// rows and plans of the material lookup on a shared fixture. The fixture is filled once, in
// initTestCase, and the later tests only read it. olderServerGetsTheIndexes drops indexes, so it
// works on a server of its own in a temporary folder.
class TestPrefixSearch : public QObject {
    Q_OBJECT

    ServerFixture *fixture = nullptr;

    // The SQLite connection under the fixture's session. The untranslated conditions call
    // norva_upper and norva_lower themselves, so they have to run on a connection that knows these
    // functions, as this one does.
    sqlite3 *database() const { return fixture->session->handle(); }

private slots:
    void initTestCase()
    {
        fixture = new ServerFixture;
        // The second text is a piece of SQL, with its own quotes or the word NULL, and not a bare
        // name; it is read as UTF-8 because of the accents and emoji.
        for (const auto &material : materials)
            addLookupMaterial(*fixture->session, QLatin1String(material[0]), QString::fromUtf8(material[1]));
    }

    void cleanupTestCase() { delete fixture; }

    void prefixRange_data()
    {
        // For a pattern that is narrowed, lower is included and upper is excluded, and an empty
        // upper means there is no end. When narrowed is false the last two columns are
        // placeholders that prefixRange does not read.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");

        // The upper bound is the start with its last character raised by one: each text beginning
        // with ABC is at or above ABC and below ABD.
        QTest::newRow("trailing %") << "ABC%" << true << "ABC" << "ABD";
        // Without a wildcard the range is still the one for texts that start with ABC, wider than
        // the single match; the LIKE kept beside it does the exact test.
        QTest::newRow("no wildcard") << "ABC" << true << "ABC" << "ABD";
        // The fixed start ends at the first wildcard, so C and D play no part in the bounds.
        QTest::newRow("start before a % inside") << "AB%C_D" << true << "AB" << "AC";
        QTest::newRow("start before a _") << "A_B%" << true << "A" << "B";
        QTest::newRow("Z to [") << "AZ%" << true << "AZ" << "A[";
        // The character after & is the quote. The bound is given here as a plain value; the quote
        // is doubled only when it is written into SQL, as the translation rows show.
        QTest::newRow("& raised to a quote") << "&%" << true << "&" << "'";
        QTest::newRow("quote inside") << "O'B%" << true << "O'B" << "O'C";
        QTest::newRow("two-byte É to Ê") << QStringLiteral("\u00C9%") << true << QStringLiteral("\u00C9") << QStringLiteral("\u00CA");
        // The bounds must hold in the order of UTF-8 bytes. From 7F to C2 80 the length changes
        // but the order does not, so raising the code point by one is still right.
        QTest::newRow("U+007F to two bytes") << QStringLiteral("A\u007F%") << true << QStringLiteral("A\u007F") << QStringLiteral("A\u0080");
        QTest::newRow("U+07FF to three bytes") << QStringLiteral("\u07FF%") << true << QStringLiteral("\u07FF") << QStringLiteral("\u0800");
        // The code points from U+D800 to U+DFFF are surrogates and have no UTF-8 form, so the step
        // after U+D7FF jumps to U+E000.
        QTest::newRow("over the surrogates") << QStringLiteral("\uD7FF%") << true << QStringLiteral("\uD7FF") << QStringLiteral("\uE000");
        // In UTF-16 the next character starts with the unit D800, which is below FFFF; in UTF-8
        // the order is kept, EF BF BF before F0 90 80 80. Raising one 16-bit unit by itself would
        // not give this bound.
        QTest::newRow("U+FFFF to four bytes") << QStringLiteral("\uFFFF%") << true << QStringLiteral("\uFFFF") << QStringLiteral("\U00010000");
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600%") << true << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F601");
        // U+10FFFF has no successor, so it is dropped and the character before it is raised
        // instead: A followed by U+10FFFF ends at B.
        QTest::newRow("last code point carries") << QStringLiteral("A\U0010FFFF%") << true << QStringLiteral("A\U0010FFFF") << "B";
        // Nothing is left to raise once the last code point is dropped. The range still exists,
        // with a lower bound alone.
        QTest::newRow("only the last code point") << QStringLiteral("\U0010FFFF%") << true << QStringLiteral("\U0010FFFF") << "";
        // From here on no range is expected: these patterns have no fixed start, or hold a
        // character that rules one out.
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("only %") << "%" << false << "" << "";
        QTest::newRow("leading %") << "%ABC%" << false << "" << "";
        QTest::newRow("leading _") << "_BC%" << false << "" << "";
        QTest::newRow("U+0000 in the start") << QStringLiteral("A%1B%").arg(QChar(0)) << false << "" << "";
        // Half of a surrogate pair cannot be written in UTF-8, so no byte range could stand for
        // it.
        QTest::newRow("lone surrogate") << QStringLiteral("A%1%").arg(QChar(0xD800)) << false << "" << "";
    }

    void prefixRange()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, narrowed);
        const std::optional<server::PrefixRange> range = server::likePrefixRange(pattern);
        QCOMPARE(range.has_value(), narrowed);
        // The bounds exist only when there is a range, so a pattern that correctly gives none ends
        // here.
        if (!range)
            return;
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QCOMPARE(range->lower, lower);
        QCOMPARE(range->upper, upper);
    }

    void stringLiteralValue_data()
    {
        // whole says that the text is one complete literal from its first quote to its last; value
        // is the content with doubled quotes made single, and is read only in that case.
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << "'ABC%'" << true << "ABC%";
        QTest::newRow("doubled quotes") << "'D''ÁGUA%'" << true << "D'ÁGUA%";
        // Four quotes are the opening one, a doubled pair that stands for one quote, and the
        // closing one.
        QTest::newRow("only a quote") << "''''" << true << "'";
        QTest::newRow("empty") << "''" << true << "";
        QTest::newRow("not closed") << "'ABC" << false << "";
        // The two quotes at the end count as a doubled pair inside the text, so the literal is
        // still open when the input runs out.
        QTest::newRow("closed by a doubled quote only") << "'AB''" << false << "";
        // The second quote closes the literal after A, and what follows makes the whole text
        // something other than a single literal.
        QTest::newRow("text after the close") << "'A'B'" << false << "";
        QTest::newRow("no quotes") << "ABC" << false << "";
    }

    void stringLiteralValue()
    {
        QFETCH(QString, literal);
        QFETCH(bool, whole);
        // The optional keeps two cases apart that an empty text alone would mix up: '' decodes to
        // an empty value, while text that is no literal gives no value at all.
        const std::optional<QString> decoded = server::stringLiteralValue(literal);
        QCOMPARE(decoded.has_value(), whole);
        if (decoded) {
            QFETCH(QString, value);
            QCOMPARE(*decoded, value);
        }
    }

    // What the translation writes: the range only where the call is the whole left side of a
    // LIKE that is a condition of its own and the pattern a literal with a fixed start.
    void translation_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("expected");

        // unlikely() hands its argument on unchanged and only tells SQLite's planner to expect few
        // rows. The LIKE stays after the two bounds, because the range covers just the fixed start
        // of the pattern.
        QTest::newRow("upper, the dialog's line")
            << "SELECT * FROM t WHERE Upper(\"Nome\") LIKE 'AB%' " << false
            << R"sql(SELECT * FROM t WHERE (unlikely(norva_upper("Nome") >= 'AB') AND unlikely(norva_upper("Nome") < 'AC') AND norva_upper("Nome") LIKE 'AB%'))sql";
        // The bounds come from ab, and the LIKE still has to check the c at the end. The
        // parentheses keep the three parts one condition between the AND and the OR around them.
        QTest::newRow("lower, among other conditions")
            << "SELECT * FROM t WHERE a = 1 AND lower(nome) LIKE 'ab%c' OR b = 2" << false
            << R"sql(SELECT * FROM t WHERE a = 1 AND (unlikely(norva_lower(nome) >= 'ab') AND unlikely(norva_lower(nome) < 'ac') AND norva_lower(nome) LIKE 'ab%c') OR b = 2)sql";
        // NOT has to negate the group as a whole; without parentheses it would apply to the first
        // comparison alone. The literal decodes to &'B%, the bounds are &'B and &'C, and each
        // quote is doubled again on the way out.
        QTest::newRow("quotes doubled in the bounds")
            << "SELECT * FROM t WHERE NOT UPPER(nome) LIKE '&''B%'" << false
            << R"sql(SELECT * FROM t WHERE NOT (unlikely(norva_upper(nome) >= '&''B') AND unlikely(norva_upper(nome) < '&''C') AND norva_upper(nome) LIKE '&''B%'))sql";
        // With no upper bound to write, only the lower comparison goes before the LIKE.
        QTest::newRow("the last code point has no upper bound")
            << QStringLiteral("SELECT * FROM t WHERE (UPPER(nome) LIKE '\U0010FFFF%')") << false
            << QStringLiteral("SELECT * FROM t WHERE ((unlikely(norva_upper(nome) >= '\U0010FFFF') AND norva_upper(nome) LIKE '\U0010FFFF%'))");
        // Upper also becomes the server's own upper here, not norva_upper.
        QTest::newRow("on PostgreSQL the LIKE stays as written")
            << "SELECT * FROM t WHERE Upper(\"Nome\") LIKE 'AB%' " << true
            << R"sql(SELECT * FROM t WHERE upper("Nome") LIKE 'AB%')sql";
        // Left as written: no fixed start, a longer operand on either side, no literal, ESCAPE,
        // NOT LIKE, a BETWEEN or IS NOT that takes the call, a bare column.
        QTest::newRow("leading %")
            << "SELECT * FROM t WHERE UPPER(nome) LIKE '%AB%'" << false
            << "SELECT * FROM t WHERE norva_upper(nome) LIKE '%AB%'";
        QTest::newRow("typed empty text")
            << "SELECT * FROM t WHERE UPPER(nome) LIKE '%'" << false
            << "SELECT * FROM t WHERE norva_upper(nome) LIKE '%'";
        // The literal is only the first part of the pattern, which is not known as a whole until x
        // is read.
        QTest::newRow("concatenated pattern")
            << "SELECT * FROM t WHERE UPPER(nome) LIKE 'AB%' || x" << false
            << "SELECT * FROM t WHERE norva_upper(nome) LIKE norva_concat('AB%',x)";
        // The text compared starts with x, so bounds on norva_upper(nome) would test the wrong
        // value.
        QTest::newRow("concatenated operand")
            << "SELECT * FROM t WHERE x || UPPER(nome) LIKE 'AB%'" << false
            << "SELECT * FROM t WHERE norva_concat(x,norva_upper(nome)) LIKE 'AB%'";
        QTest::newRow("bound pattern")
            << "SELECT * FROM t WHERE UPPER(nome) LIKE :p" << false << "SELECT * FROM t WHERE norva_upper(nome) LIKE :p";
        // With ! as the escape, the pattern means texts that start with A%. Read without it, the
        // start would be A! and the range would end at A", which shuts out A% itself, so the
        // translation must leave this form alone.
        QTest::newRow("escape")
            << "SELECT * FROM t WHERE UPPER(nome) LIKE 'A!%%' ESCAPE '!'" << false
            << "SELECT * FROM t WHERE norva_upper(nome) LIKE 'A!%%' ESCAPE '!'";
        // The rows wanted lie outside the range, so adding the bounds would lose them.
        QTest::newRow("not like")
            << "SELECT * FROM t WHERE UPPER(nome) NOT LIKE 'AB%'" << false
            << "SELECT * FROM t WHERE norva_upper(nome) NOT LIKE 'AB%'";
        // This AND belongs to the BETWEEN and the call is its upper limit. The LIKE therefore
        // applies to the result of the BETWEEN, and putting a group in place of the call would
        // change the meaning.
        QTest::newRow("between")
            << "SELECT * FROM t WHERE x BETWEEN 1 AND UPPER(nome) LIKE 'AB%'" << false
            << "SELECT * FROM t WHERE x BETWEEN 1 AND norva_upper(nome) LIKE 'AB%'";
        QTest::newRow("is not")
            << "SELECT * FROM t WHERE x IS NOT UPPER(nome) LIKE 'AB%'" << false
            << "SELECT * FROM t WHERE x IS NOT norva_upper(nome) LIKE 'AB%'";
        // A plain column needs no help: the "identical" row of planUsesIndex expects the search
        // through MATERIAL_NOME without any written range.
        QTest::newRow("bare column") << "SELECT * FROM t WHERE nome LIKE 'AB%'" << false
                                     << "SELECT * FROM t WHERE nome LIKE 'AB%'";
    }

    void translation()
    {
        QFETCH(QString, sql);
        QFETCH(bool, postgres);
        QFETCH(QString, expected);
        const server::Translation translation =
            server::translateOracle(sql, postgres ? server::DialectTarget::Postgres : server::DialectTarget::Sqlite);
        // Compares the complete list, so an additional statement fails the test as much as a
        // different text does.
        QCOMPARE(translation.statements, QStringList{expected});
    }

    // The lookup's rows for each search, against the same LIKE run by SQLite over every row.
    void rowsFound_data()
    {
        QTest::addColumn<QString>("whereLine");
        QTest::addColumn<QString>("plainCondition"); // the same search on MATERIAL, untranslated
        QTest::addColumn<CodeList>("codes");

        // Code 12 is left out because its name is null, and a LIKE on null is not true, not even
        // for '%'.
        const CodeList everyName{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};
        QTest::newRow("upper, start") << "WHERE Upper(\"Material\") LIKE 'MATERIAL 07654%' "
                                      << "norva_upper(NOME) LIKE 'MATERIAL 07654%'" << CodeList{1, 2, 3};
        // The range runs from MATERIAL up to MATERIAM, and code 4 is exactly that upper bound. It
        // stays out only because the bound is excluded.
        QTest::newRow("upper, a name just above the start")
            << "WHERE Upper(\"Material\") LIKE 'MATERIAL%' " << "norva_upper(NOME) LIKE 'MATERIAL%'" << CodeList{1, 2, 3};
        // One letter less moves the upper bound to MATERIB, so MATERIAM now falls inside.
        QTest::newRow("upper, shorter start")
            << "WHERE Upper(\"Material\") LIKE 'MATERIA%' " << "norva_upper(NOME) LIKE 'MATERIA%'" << CodeList{1, 2, 3, 4};
        // Code 6 is stored as água and is found because norva_upper raises accented letters too.
        // Code 7 has no accent, and in code 8 the word is not at the start.
        QTest::newRow("upper, accented") << "WHERE Upper(\"Material\") LIKE 'ÁGUA%' "
                                         << "norva_upper(NOME) LIKE 'ÁGUA%'" << CodeList{5, 6};
        // The range goes from É up to Ê. In capitals code 14 begins with Ê and so is at or above
        // the upper bound.
        QTest::newRow("upper, É not Ê") << "WHERE Upper(\"Material\") LIKE 'É%' "
                                        << "norva_upper(NOME) LIKE 'É%'" << CodeList{13};
        QTest::newRow("upper, quote") << "WHERE Upper(\"Material\") LIKE 'D''ÁGUA%' "
                                      << "norva_upper(NOME) LIKE 'D''ÁGUA%'" << CodeList{8};
        QTest::newRow("upper, a start that reads as a number") << "WHERE Upper(\"Material\") LIKE '50%' "
                                                               << "norva_upper(NOME) LIKE '50%'" << CodeList{9};
        QTest::newRow("upper, typed %") << "WHERE Upper(\"Material\") LIKE '50%%' "
                                        << "norva_upper(NOME) LIKE '50%%'" << CodeList{9};
        // The typed _ stands for any one character, which leaves A as the fixed start. The range
        // from A to B holds codes 7, 10 and 11, and the LIKE then drops AGUA, whose third letter
        // is not B.
        QTest::newRow("upper, typed _") << "WHERE Upper(\"Material\") LIKE 'A_B%' "
                                        << "norva_upper(NOME) LIKE 'A_B%'" << CodeList{10, 11};
        // The range from MAT to MAU lets codes 1 to 4 through; only 0765433 contains 433, so the
        // LIKE keeps code 2.
        QTest::newRow("upper, typed % in the middle") << "WHERE Upper(\"Material\") LIKE 'MAT%433%' "
                                                      << "norva_upper(NOME) LIKE 'MAT%433%'" << CodeList{2};
        // The upper bound ends in the very next emoji, which is the name of code 16, so a bound
        // off by one would show here.
        QTest::newRow("upper, outside the BMP") << "WHERE Upper(\"Material\") LIKE 'ZZZ 😀%' "
                                                << "norva_upper(NOME) LIKE 'ZZZ 😀%'" << CodeList{15};
        QTest::newRow("upper, typed nothing: every name, no null")
            << "WHERE Upper(\"Material\") LIKE '%' " << "norva_upper(NOME) LIKE '%'" << everyName;
        QTest::newRow("upper, nothing found") << "WHERE Upper(\"Material\") LIKE 'QQ%' "
                                              << "norva_upper(NOME) LIKE 'QQ%'" << CodeList{};
        QTest::newRow("upper, containing") << "WHERE Upper(\"Material\") LIKE '%0765%' "
                                           << "norva_upper(NOME) LIKE '%0765%'" << CodeList{1, 2, 3};
        QTest::newRow("lower, start") << "WHERE Lower(\"Material\") LIKE 'material 07654%' "
                                      << "norva_lower(NOME) LIKE 'material 07654%'" << CodeList{1, 2, 3};
        QTest::newRow("lower, accented") << "WHERE Lower(\"Material\") LIKE 'água%' "
                                         << "norva_lower(NOME) LIKE 'água%'" << CodeList{5, 6};
        // The dialog changes a-z only: a capital Á typed in lower-case mode finds nothing.
        QTest::newRow("lower, capital accent typed") << "WHERE Lower(\"Material\") LIKE 'Água%' "
                                                     << "norva_lower(NOME) LIKE 'Água%'" << CodeList{};
        QTest::newRow("lower, é") << "WHERE Lower(\"Material\") LIKE 'é%' " << "norva_lower(NOME) LIKE 'é%'" << CodeList{13};
        // On this connection LIKE tells capitals from small letters, so of the three similar names
        // only the one in capitals matches.
        QTest::newRow("identical, capitals") << "WHERE \"Material\" LIKE 'MATERIAL%' "
                                             << "NOME LIKE 'MATERIAL%'" << CodeList{1};
        QTest::newRow("identical, mixed") << "WHERE \"Material\" LIKE 'Material%' "
                                          << "NOME LIKE 'Material%'" << CodeList{2};
        QTest::newRow("identical, accented") << "WHERE \"Material\" LIKE 'água%' "
                                             << "NOME LIKE 'água%'" << CodeList{6};
        QTest::newRow("identical, typed nothing") << "WHERE \"Material\" LIKE '%' " << "NOME LIKE '%'" << everyName;
    }

    void rowsFound()
    {
        QFETCH(QString, whereLine);
        QFETCH(QString, plainCondition);
        QFETCH(CodeList, codes);
        QStringList found;
        // Runs the dialog's line inside the lookup statement and keeps the first field of each
        // row, the material code.
        for (const QList<db::Variant> &row : fetchAll(*fixture->session, materialLookupStatement(whereLine)).rows)
            found.append(rowText(row).section(u'|', 0, 0));
        QCOMPARE(sortedCodes(found), codes);
        // Runs the same search a second way: no translation, so no added bounds, and NOT INDEXED
        // keeps SQLite from using a name index. A wrong range or a badly filled index would change
        // the first result but not this one, and checking both against codes also guards the
        // expected list.
        const QStringList scanned = sqliteColumn(
            database(), QStringLiteral("SELECT CODIGO_MATERIAL FROM NORVA_MAT.MATERIAL NOT INDEXED WHERE ") + plainCondition);
        QCOMPARE(sortedCodes(scanned), codes);
    }

    // SQLite reads the lookup's rows through the name index of the case mode: the dialog's WHERE
    // reaches the material table inside the caller's statement.
    void planUsesIndex_data()
    {
        QTest::addColumn<QString>("whereLine");
        QTest::addColumn<bool>("reportLookup");
        QTest::addColumn<QString>("index");

        QTest::newRow("upper") << "WHERE Upper(\"Material\") LIKE 'MATERIAL 0765432%' " << false << "MATERIAL_NOME_MAIUSCULAS";
        QTest::newRow("lower") << "WHERE Lower(\"Material\") LIKE 'material 0765432%' " << false << "MATERIAL_NOME_MINUSCULAS";
        // The space and parenthesis are part of the expected text. SQLite prints the conditions in
        // parentheses after the index name, and without them MATERIAL_NOME would also match the
        // two longer index names.
        QTest::newRow("identical") << "WHERE \"Material\" LIKE 'Material 0765432%' " << false << "MATERIAL_NOME (";
        // SQLite's own LIKE optimisation leaves such a start to a scan.
        QTest::newRow("upper, a start that reads as a number")
            << "WHERE Upper(\"Material\") LIKE '0765432%' " << false << "MATERIAL_NOME_MAIUSCULAS";
        // Asks for the other form of the lookup statement, which has to reach the same index.
        QTest::newRow("report lookup, upper")
            << "WHERE Upper(\"Material\") LIKE 'MATERIAL 0765432%' " << true << "MATERIAL_NOME_MAIUSCULAS";
    }

    void planUsesIndex()
    {
        QFETCH(QString, whereLine);
        QFETCH(bool, reportLookup);
        QFETCH(QString, index);
        const QString plan = queryPlan(database(), materialLookupStatement(whereLine, reportLookup));
        // SEARCH means that SQLite goes straight to a part of the index, whereas SCAN would read
        // all of it. A failure prints the whole plan.
        QVERIFY2(plan.contains(QStringLiteral("SEARCH M USING INDEX ") + index), qPrintable(plan));
    }

    // A server made before the name indexes gets them when it is opened, over the rows it holds.
    void olderServerGetsTheIndexes()
    {
        QTemporaryDir directory;
        const QString folder = directory.filePath(QStringLiteral("server"));
        {
            // This session belongs to the inner block and ends with it, before the same folder is
            // opened again below.
            auto session = server::createServer(folder);
            // The row goes in before the indexes are dropped, so the indexes made later have to
            // take in data that already exists and not only new rows.
            execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MATERIAL(CODIGO_MATERIAL, NOME, TIPO_MATERIAL)"
                                             " VALUES (1, 'água', 'M')"));
            // Removes the three name indexes to bring the server back to the state of an older
            // one.
            for (const char *index : {"MATERIAL_NOME", "MATERIAL_NOME_MAIUSCULAS", "MATERIAL_NOME_MINUSCULAS"})
                execute(*session, QStringLiteral("DROP INDEX NORVA_MAT.%1").arg(QLatin1String(index)));
            // Makes sure that none is left; otherwise the check after reopening could pass with
            // the indexes from createServer.
            QCOMPARE(indexNames(session->handle()), QStringList{});
        }
        // Opening the server adds them; the owner's session reads the catalogue.
        const server::Credentials credentials = server::Server::readCredentials(folder);
        auto session = server::Server::open(folder).connectAsOwner(credentials.user);
        // The list in order of name, as indexNames returns it.
        QCOMPARE(indexNames(session->handle()),
                 (QStringList{"MATERIAL_NOME", "MATERIAL_NOME_MAIUSCULAS", "MATERIAL_NOME_MINUSCULAS"}));
        // INDEXED BY makes SQLite refuse the statement when that index cannot be used, and
        // sqliteColumn turns this into an exception. Finding code 1 therefore shows that the new
        // index holds the old row: água becomes ÁGUA, which equals the lower bound and is below
        // ÁGUB.
        QCOMPARE(sqliteColumn(session->handle(), QStringLiteral("SELECT CODIGO_MATERIAL FROM NORVA_MAT.MATERIAL"
                                                                " INDEXED BY MATERIAL_NOME_MAIUSCULAS"
                                                                " WHERE norva_upper(NOME) >= 'ÁGUA' AND norva_upper(NOME) < 'ÁGUB'")),
                 QStringList{"1"});
    }
};

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(TestPrefixSearch)
#include "tst_prefix_search.moc"
