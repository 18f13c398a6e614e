/*
 * Sets up a server for a test, fills it with a small stock data set and turns query results into
 * text that a test can compare. Constructing the fixture creates the server and keeps its session;
 * addStockData then sends its inserts through execute on that same session. A test reads with
 * fetchAll, passes the ResultRows to rowTexts, and that calls rowText row by row. No stock rows
 * exist until addStockData is called, so a test that wants an empty server leaves that call out.
 */
#include "ServerFixture.h"

#include "server/Server.h"

#include <QTest>

ResultRows fetchAll(db::Connection &connection, const QString &sql, const Binds &binds)
{
    auto statement = connection.prepare(sql);
    for (const auto &bind : binds)
        statement->bind(bind.first, bind.second);
    ResultRows result;
    // Names and kinds are read before the first step, so a query that finds no rows still reports
    // its columns.
    for (int column = 0; column < statement->columnCount(); ++column) {
        result.columns.append(statement->columnName(column));
        result.kinds.append(statement->columnKind(column));
    }
    while (statement->step()) {
        QList<db::Variant> row;
        // Values are appended in column order, so position n of a row belongs to position n of
        // columns and kinds.
        for (int column = 0; column < statement->columnCount(); ++column)
            row.append(statement->value(column));
        result.rows.append(row);
    }
    return result;
}

int execute(db::Connection &connection, const QString &sql, const Binds &binds)
{
    auto statement = connection.prepare(sql);
    for (const auto &bind : binds)
        statement->bind(bind.first, bind.second);
    // Stepping to the end drops whatever rows come back; the count of changed rows is read after
    // that, once the statement has finished.
    while (statement->step()) {
    }
    return statement->rowsAffected();
}

db::Variant date(int year, int month, int day, int hour, int minute)
{
    // Seconds cannot be given: 18:00 on 29 February 2024 is date(2024, 2, 29, 18).
    return db::Variant(db::DateTime::fromParts(year, month, day, hour, minute));
}

ServerFixture::ServerFixture()
{
    // The directory member is declared before session, so it exists here, and on destruction the
    // session goes first, while its files are still in place.
    session = server::createServer(directory.filePath(QStringLiteral("server")));
}

// Defaulted here because the header only forward-declares OracleConnection, and unique_ptr needs
// the complete type to delete it.
ServerFixture::~ServerFixture() = default;

// Statements run in the order listed, with companies, warehouses and materials ahead of the stock
// rows and movements that refer to them. The deviation noted below is the sample one: issues 10,
// 20 and 0 have mean 10, the squared differences add up to 200, and 200 / (3 - 1) = 100 has root
// 10. The issue of 50 on 01/04 falls just after those months, so a period that runs one day too
// far shows up in the figures.
void ServerFixture::addStockData()
{
    // Companies 1 and 2 are visible to NORVA, 3 is not. Company 1 has a safety-stock factor of
    // 1.65, company 2 none.
    const char *statements[] = {
        "INSERT INTO NORVA_FIS.EMPRESA VALUES (1, 'Alfa Indústria', 'SP', NULL)",
        "INSERT INTO NORVA_FIS.EMPRESA VALUES (2, 'Beta Comércio', 'RJ', NULL)",
        "INSERT INTO NORVA_FIS.EMPRESA VALUES (3, 'Gama Serviços', 'MG', NULL)",
        "INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('NORVA', 1)",
        "INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('NORVA', 2)",
        "INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('OUTRO', 3)",
        "INSERT INTO NORVA_MAT.PARAMETRO_MATERIAIS VALUES (1, 1.65)",
        "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (10, 'Central', 1, 1)",
        "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (11, 'Filial', 1, 1)",
        "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (12, 'Desativado', 0, 1)",
        "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (20, 'Beta Central', 1, 2)",
        "INSERT INTO NORVA_MAT.FAMILIA VALUES (1, 'Parafusos')",
        "INSERT INTO NORVA_MAT.FAMILIA VALUES (2, 'Tintas')",
        "INSERT INTO NORVA_MAT.MATERIAL VALUES (100, 'Parafuso 10mm', 1, 'M', 30, 10)",
        "INSERT INTO NORVA_MAT.MATERIAL VALUES (101, 'Parafuso 12mm', 1, 'M', 60, 11)",
        "INSERT INTO NORVA_MAT.MATERIAL VALUES (102, 'Tinta branca', 2, 'M', 15, NULL)",
        "INSERT INTO NORVA_MAT.MATERIAL VALUES (103, 'Pintura (serviço)', 2, 'S', 0, 10)",
        "INSERT INTO NORVA_MAT.ESTOQUE VALUES (100, 10)",
        "INSERT INTO NORVA_MAT.ESTOQUE VALUES (100, 11)",
        "INSERT INTO NORVA_MAT.ESTOQUE VALUES (101, 11)",
        "INSERT INTO NORVA_MAT.ESTOQUE VALUES (102, 10)",
        "INSERT INTO NORVA_MAT.ESTOQUE VALUES (103, 10)",
        "INSERT INTO NORVA_MAT.ESTOQUE VALUES (100, 20)",
        // Material 100, warehouse 10: 100 in, then 10 out in January, 17 + 3 in February (the 3 at
        // 18:00 on the 29th), none in March: monthly issues 10, 20, 0 → deviation 10.
        // Warehouse 11 issues 5 in January and warehouse 20 (company 2) issues 7: issues of
        // company 1 per month are 15, 20, 0.
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 10, TO_DATE('01/12/2023', 'DD/MM/YYYY'), 'E', 100)",
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 10, TO_DATE('15/01/2024', 'DD/MM/YYYY'), 'S', 10)",
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 11, TO_DATE('20/01/2024', 'DD/MM/YYYY'), 'S', 5)",
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 20, TO_DATE('10/01/2024', 'DD/MM/YYYY'), 'S', 7)",
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 10, TO_DATE('10/02/2024', 'DD/MM/YYYY'), 'S', 17)",
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 10, TO_DATE('29/02/2024 18:00:00', 'DD/MM/YYYY HH24:MI:SS'), 'S', 3)",
        "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (100, 10, TO_DATE('01/04/2024', 'DD/MM/YYYY'), 'S', 50)",
    };
    // The literals hold accented names such as Alfa Indústria, hence the explicit UTF-8 decoding.
    for (const char *sql : statements)
        execute(*session, QString::fromUtf8(sql));
}

QString rowText(const QList<db::Variant> &row)
{
    QStringList values;
    for (const db::Variant &value : row) {
        switch (value.kind()) {
        case db::Variant::Kind::Null: values.append(QStringLiteral("NULL")); break;
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads 0.3, and 10.0 reads 10.
        case db::Variant::Kind::Number: values.append(QString::number(value.toNumber(), 'g', 15)); break;
        case db::Variant::Kind::DateTime: {
            const QDateTime moment = value.toDateTime().toQDateTime();
            values.append(moment.toString(moment.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                                        : QStringLiteral("dd/MM/yyyy hh:mm:ss")));
            break;
        }
        case db::Variant::Kind::Text: values.append(value.toString()); break;
        // Bytes show their length alone, so two different values of the same size compare as equal
        // here.
        case db::Variant::Kind::Bytes: values.append(QStringLiteral("<%1 bytes>").arg(value.toBytes().size())); break;
        }
    }
    return values.join(u'|');
}

QStringList rowTexts(const ResultRows &result)
{
    QStringList texts;
    // Row order is kept, so a comparison with a fixed list needs a query that orders its rows.
    for (const auto &row : result.rows)
        texts.append(rowText(row));
    return texts;
}
