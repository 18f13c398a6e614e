// Controls bound to data: the data grid, the lookup combo box and the date edit.
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Form.h"
#include "platform/ui/LookupComboBox.h"
#include "server/SqliteConnection.h"

#include <QHeaderView>
#include <QTest>

class DataControlsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridShowsLabelsHidesColumnsAndFollowsCursor();
    void gridFetchesRowsLazily();
    void lookupKeyValueChoosesRow();
    void dateEdit_data();
    void dateEdit();
    void dateEditEmptiedByZero();

private:
    std::unique_ptr<server::SqliteConnection> connection;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    ui::Form *form = nullptr;
};

void DataControlsTest::init()
{
    connection = std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"));
    connection->execute(QStringLiteral(
        "CREATE TABLE EMPRESA (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR(40), ROWID_X VARCHAR(10));"
        "INSERT INTO EMPRESA VALUES (1, 'Norva Matriz', 'a');"
        "INSERT INTO EMPRESA VALUES (5, 'Norva Filial', 'b');"
        "INSERT INTO EMPRESA VALUES (7, 'Norva Sul', 'c');"));
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->attachHandle(connection.get());
    query = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    query->setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, ROWID_X FROM EMPRESA ORDER BY CODIGO_EMPRESA"));
    form = ui::Application::instance().createForm<ui::Form>();
    form->resize(400, 300);
}

void DataControlsTest::cleanup()
{
    ui::Application::instance().freeForms();
    query.reset();
    database.reset();
    connection.reset();
}

void DataControlsTest::gridShowsLabelsHidesColumnsAndFollowsCursor()
{
    auto *grid = new ui::DataGrid(QStringLiteral("DBGrid1"), form);
    grid->setGeometry(0, 0, 400, 200);
    grid->setQuery(query.get());
    query->open();
    query->fieldByName(QStringLiteral("RAZAO_SOCIAL")).setDisplayLabel(QStringLiteral("Razão Social"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Razão Social"));
    QCOMPARE(grid->model()->data(grid->model()->index(1, 1)).toString(), QStringLiteral("Norva Filial"));
    grid->setColumnVisible(2, false);
    QCOMPARE(grid->fieldCount(), 2);

    grid->setCurrentIndex(grid->model()->index(2, 0));
    QCOMPARE(query->recNo(), 2);
    QCOMPARE(query->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), 7.0);
    query->first();
    QCOMPARE(grid->currentIndex().row(), 0);

    QStringList titles;
    grid->onTitleClick = [&](const ui::GridColumn &column) { titles << column.fieldName + QLatin1Char('/') + column.title; };
    emit grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(titles, QStringList{QStringLiteral("RAZAO_SOCIAL/Razão Social")});
}

void DataControlsTest::gridFetchesRowsLazily()
{
    connection->execute(QStringLiteral(
        "CREATE TABLE NUMERO (N NUMBER);"
        "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 500) INSERT INTO NUMERO SELECT N FROM S;"));
    db::Query numbers(QStringLiteral("Data_Base"));
    numbers.setSql(QStringLiteral("SELECT N FROM NUMERO ORDER BY N"));
    numbers.setRowsetSize(20);
    auto *grid = new ui::DataGrid(QStringLiteral("DBGrid1"), form);
    grid->setGeometry(0, 0, 400, 200);
    grid->setQuery(&numbers);
    numbers.open();
    QVERIFY(numbers.fetched() < 500);
    QVERIFY(grid->model()->canFetchMore({}));
    grid->setQuery(nullptr);
}

void DataControlsTest::lookupKeyValueChoosesRow()
{
    auto *box = new ui::LookupComboBox(QStringLiteral("cb_Empresa"), form);
    box->setListSource(query.get(), QStringLiteral("codigo_empresa"), QStringLiteral("razao_social"));
    query->open();
    QCOMPARE(box->count(), 3);
    QVERIFY(box->keyValue().isNull());

    box->setKeyValue(db::Variant(5.0));
    QCOMPARE(box->currentText(), QStringLiteral("Norva Filial"));
    QCOMPARE(query->recNo(), 1);

    box->setKeyValue(db::Variant(9.0));
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QString());

    box->setCurrentIndex(2); // as a user's choice
    QCOMPARE(box->keyValue(), db::Variant(7.0));
    QCOMPARE(query->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), 7.0);
}

void DataControlsTest::dateEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("days");
    QTest::newRow("valid date") << "15012024" << 45306.0;       // 15/01/2024
    QTest::newRow("leap day") << "29022024" << 45351.0;         // 29/02/2024
    QTest::newRow("not a calendar date") << "31022024" << 0.0;
    QTest::newRow("incomplete") << "1501" << 0.0;
    QTest::newRow("letters ignored by the mask") << "ab" << 0.0;
}

void DataControlsTest::dateEdit()
{
    QFETCH(QString, typed);
    QFETCH(double, days);
    auto *edit = new ui::DateEdit(QStringLiteral("Edit_Data_Inicial"), form);
    edit->setGeometry(10, 10, 90, 21);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->date().days(), days);
}

void DataControlsTest::dateEditEmptiedByZero()
{
    auto *edit = new ui::DateEdit(QStringLiteral("Edit_Data_Final"), form);
    edit->setDate(db::DateTime(45306.75));
    QCOMPARE(edit->text(), QStringLiteral("15/01/2024"));
    QCOMPARE(edit->date().days(), 45306.0);
    edit->setDate(db::DateTime());
    QCOMPARE(edit->date().days(), 0.0);
    QCOMPARE(edit->text(), QStringLiteral("//"));
}

QTEST_MAIN(DataControlsTest)
#include "tst_DataControls.moc"
