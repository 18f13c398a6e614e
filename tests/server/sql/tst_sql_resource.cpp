// The server's SQL texts as resources: statements split at blank lines without their leading
// comments, placeholders filled in one pass, and every mistake in name or values reported with
// the resource's name.
#include "server/SqlResource.h"

#include "platform/db/Error.h"

#include <QTest>

using Values = QHash<QString, QString>;

// Most cases read test/two_statements.sql. Its first statement uses WORD twice and TABLE once, its
// second has no placeholder, so a change to that resource must be matched in the texts expected
// here.
class TestSqlResource : public QObject {
    Q_OBJECT

private slots:
    void statementsAreSplitAndFilled()
    {
        const QStringList statements = server::sqlStatements(
            QStringLiteral("test/two_statements.sql"), {{QStringLiteral("WORD"), QStringLiteral("x")}, {QStringLiteral("TABLE"), QStringLiteral("t")}});
        // The line breaks inside a statement survive, as does a comment after its first line; the
        // blank line between the two statements belongs to neither.
        const QStringList expected = {QStringLiteral("SELECT 'x' FROM t\n WHERE a = 'x'"),
                                      QStringLiteral("SELECT 1\n-- a comment inside a statement stays\nFROM dual")};
        QCOMPARE(statements, expected);
    }

    // A value that looks like a placeholder is text: it is never filled in turn.
    void valuesAreNotReadForPlaceholders()
    {
        // The two values name each other's placeholder. Filling WORD first and TABLE in a second
        // pass would turn the quoted '@TABLE@' into '@WORD@', and the comparison would fail.
        const QStringList statements = server::sqlStatements(
            QStringLiteral("test/two_statements.sql"),
            {{QStringLiteral("WORD"), QStringLiteral("@TABLE@")}, {QStringLiteral("TABLE"), QStringLiteral("@WORD@")}});
        QCOMPARE(statements.value(0), QStringLiteral("SELECT '@TABLE@' FROM @WORD@\n WHERE a = '@TABLE@'"));
    }

    // A program that links the server library finds the server's own texts.
    void serverTextsAreCompiledIn()
    {
        // The names after a colon are bind parameters, not placeholders, so they stay in the text
        // although no values are passed.
        QCOMPARE(server::sqlStatement(QStringLiteral("postgres/role_password.sql")),
                 QStringLiteral("INSERT INTO norva.senha_papel(papel, sal, verificador) VALUES ('norva_user', :SAL, :VERIFICADOR) "
                                "ON CONFLICT (papel) DO UPDATE SET sal = EXCLUDED.sal, verificador = EXCLUDED.verificador, "
                                "senha_hash = NULL"));
    }

    void mistakesNameTheResource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("named"); // besides the resource, what the message must name
        const Values both = {{QStringLiteral("WORD"), QStringLiteral("x")}, {QStringLiteral("TABLE"), QStringLiteral("t")}};
        QTest::newRow("missing resource") << QStringLiteral("test/absent.sql") << Values() << false << QString();
        QTest::newRow("unfilled placeholder")
            << QStringLiteral("test/two_statements.sql") << Values{{QStringLiteral("WORD"), QStringLiteral("x")}} << false
            << QStringLiteral("TABLE");
        // WORD and TABLE are both filled, which leaves the surplus COLUMN as the sole mistake: a
        // value that no placeholder takes is an error too.
        QTest::newRow("unused value")
            << QStringLiteral("test/two_statements.sql")
            << Values{{QStringLiteral("WORD"), QStringLiteral("x")}, {QStringLiteral("TABLE"), QStringLiteral("t")},
                      {QStringLiteral("COLUMN"), QStringLiteral("c")}}
            << false << QStringLiteral("COLUMN");
        QTest::newRow("server template without its value")
            << QStringLiteral("postgres/dialect/pad.sql") << Values() << false << QStringLiteral("SIDE");
        // Both values are given so that nothing but the number of statements can be wrong.
        QTest::newRow("two statements where one is due") << QStringLiteral("test/two_statements.sql") << both << true << QString();
    }

    void mistakesNameTheResource()
    {
        QFETCH(QString, name);
        // The alias is needed by the macro: the comma in QHash<QString, QString> would split it
        // into two arguments.
        QFETCH(Values, values);
        QFETCH(bool, single);
        QFETCH(QString, named);
        try {
            if (single)
                server::sqlStatement(name, values);
            else
                server::sqlStatements(name, values);
            // Reached when the call accepted the mistake. An exception other than db::Error is not
            // caught below and fails the test as well.
            QFAIL("no error");
        } catch (const db::Error &error) {
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
            // Rows with nothing further to name leave named empty, and contains is true for an
            // empty string, so this check then passes.
            QVERIFY2(error.message().contains(named), qPrintable(error.message()));
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSqlResource)
#include "tst_sql_resource.moc"
