// The consultation form: its tool bar, B_LocalizaClick and the sort by column title on real queries.
#include "framework/forms/C_Consult_Form5.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "server/sqlite/SqliteConnection.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>

using ui::Application;

namespace {

// A consultation form with a grid on a query, as descendants build it.
class ConsultaMaterial : public TF_Consult_Form5 {
public:
    // The form is passed as parent to both controls, so the raw pointers only refer to them and
    // nothing here deletes them. The body runs after the member initialisers, so Query already
    // exists when its address goes to the grid.
    ConsultaMaterial()
    {
        Edt_Codigo = new ui::Edit(QStringLiteral("Edt_Codigo"), this);
        Edt_Codigo->setGeometry(10, 45, 100, 21);
        DBGrid1 = new ui::DataGrid(QStringLiteral("DBGrid1"), this);
        DBGrid1->setGeometry(0, 75, 398, 135);
        DBGrid1->setQuery(&Query);
        // Title clicks reach the sort only through this handler: the grid reports the clicked
        // column and CliqueTitulo rewrites and reopens the query. Without it the clicks made by
        // clickTitle would leave the SQL as it was.
        DBGrid1->onTitleClick = [this](const ui::GridColumn &column) { CliqueTitulo(column); };
    }
    void B_LocalizaClick(QObject *Sender) override
    {
        // The base runs first, and an exception from it leaves searched false. The flag therefore
        // tells whether the descendant's own part of the click was reached.
        TF_Consult_Form5::B_LocalizaClick(Sender);
        searched = true;
    }
    db::Query Query{QStringLiteral("Data_Base")};
    ui::Edit *Edt_Codigo;
    ui::DataGrid *DBGrid1;
    bool searched = false;
};

QStringList linesOf(db::Query &query)
{
    return query.sql().lines();
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each sort case
// starts from a fresh form, database and table. Nothing carries over in the SQL text or in errors.
class C_Consult_Form5Test : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toolbarLayout_data();
    void toolbarLayout();
    void localizaStopsWhenExitHandlerRaises();
    void localizaRunsExitHandlerThenDescendant();
    void titleClickSorts_data();
    void titleClickSorts();
    void secondClickReplacesOnlyOrderLine();
    void openErrorReachesHandlerWithQueryClosed();
    void enterInDataGridMovesColumn();

private:
    void clickTitle(int column);
    QStringList materialCodes();

    // The database gets a raw pointer to this connection, so the connection has to outlive it. The
    // declaration order gives that on destruction, and cleanup keeps the same order by hand.
    std::unique_ptr<server::SqliteConnection> connection;
    std::unique_ptr<db::Database> database;
    // Created through Application and released by freeForms in cleanup, so the test doesn't delete
    // it.
    ConsultaMaterial *form = nullptr;
    QStringList errors;
};

void C_Consult_Form5Test::init()
{
    errors.clear();
    // Exceptions that leave an event handler end up here as text. The tests compare this list
    // instead of catching, because the throw happens inside a delivered mouse event and not in the
    // test's own call.
    Application::instance().setExceptionHandler(
        [this](std::exception_ptr error) { errors << Application::exceptionText(error); });
    // An in-memory SQLite database disappears with its connection, which makes the CREATE TABLE
    // below work again for the next test.
    connection = std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"));
    // The rows go in as 3, 1, 2, which matches neither sort order. By CODIGO they read 1, 2, 3; by
    // NOME they read Arruela, Cola, Parafuso, which is 3, 2, 1. A sort that did nothing would
    // therefore be noticed.
    connection->execute(QStringLiteral(
        "CREATE TABLE MATERIAL (CODIGO NUMBER, NOME VARCHAR(40));"
        "INSERT INTO MATERIAL VALUES (3, 'Arruela');"
        "INSERT INTO MATERIAL VALUES (1, 'Parafuso');"
        "INSERT INTO MATERIAL VALUES (2, 'Cola');"));
    database = std::make_unique<db::Database>();
    // The same name is given to Query in ConsultaMaterial; the two must agree for the form's query
    // to run on this connection.
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->attachHandle(connection.get());
    form = Application::instance().createForm<ConsultaMaterial>();
    form->show();
    form->activateWindow();
    // Keyboard focus needs an active window, and the exit handler and Enter tests depend on focus.
    // If this check fails, Qt Test skips the test function.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void C_Consult_Form5Test::cleanup()
{
    // Teardown goes against the order of init: the form with its query first, then the database,
    // then the connection it points to. The exception handler is cleared because it captures this.
    Application::instance().freeForms();
    Application::instance().setExceptionHandler({});
    database.reset();
    connection.reset();
}

void C_Consult_Form5Test::clickTitle(int column)
{
    auto *header = form->DBGrid1->horizontalHeader();
    // The point is in viewport coordinates, hence sectionViewportPosition. A section starting at
    // 100 and 60 wide is clicked at x = 100 + 60 / 2 = 130; the middle stays clear of the section
    // edges, where a press would start a resize.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

QStringList C_Consult_Form5Test::materialCodes()
{
    // Column 0 is CODIGO in every query of these tests, also where it has an alias, so the list
    // shows the row order directly.
    QStringList codes;
    for (int row = 0; row < form->Query.fetched(); ++row)
        codes << form->Query.rowValue(row, 0).toString();
    return codes;
}

void C_Consult_Form5Test::toolbarLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("hintShown");
    QTest::addColumn<bool>("visible");
    // The buttons are 65 wide and follow one another: B_Sair covers 1 to 65, the 8 pixel
    // ToolButton1 starts at 66, and B_Localiza at 74. From there each left is the previous one
    // plus 65: 139, 204, 269.
    QTest::newRow("B_Sair") << "B_Sair" << 1 << "&Sair" << "Fechar a janela" << true << true;
    QTest::newRow("B_Localiza") << "B_Localiza" << 74 << "&Localizar" << "Localiza um registro" << false << true;
    QTest::newRow("b_detalhe") << "b_detalhe" << 139 << "&Detalhes" << "Exibir detalhes do item selecionado" << true << true;
    QTest::newRow("b_imprime") << "b_imprime" << 204 << "&Imprime" << "Imprimir os dados da consulta" << true << true;
    QTest::newRow("b_grafico") << "b_grafico" << 269 << "&Gráfico" << "Exibir o gráfico da consulta" << true << false;
}

void C_Consult_Form5Test::toolbarLayout()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, hintShown);
    QFETCH(bool, visible);
    QCOMPARE(form->caption(), QStringLiteral("F_Consult_Form5"));
    auto *button = form->findChild<ui::SpeedButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(left, 0, 65, 26));
    QCOMPARE(button->caption(), caption);
    QCOMPARE(button->hint(), hint);
    // The hint text and its display are separate: B_Localiza has a hint but an empty tool tip,
    // which is what hintShown = false stands for.
    QCOMPARE(button->toolTip(), hintShown ? hint : QString());
    // isVisibleTo asks about the button's own hidden state relative to the form, so b_grafico is
    // reported hidden because of itself and not because of a parent.
    QCOMPARE(button->isVisibleTo(form), visible);
    QCOMPARE(form->findChild<QWidget *>(QStringLiteral("ToolButton1"))->geometry(), QRect(66, 0, 8, 26));
}

void C_Consult_Form5Test::localizaStopsWhenExitHandlerRaises()
{
    form->Edt_Codigo->onExit = [] { throw db::Error(QStringLiteral("Material não localizado")); };
    // The field must hold the focus first, since its exit handler is run by the focus leaving it
    // during the click.
    form->Edt_Codigo->setFocus();
    QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
    QCOMPARE(errors, QStringList{QStringLiteral("Material não localizado")});
    // One reported message and an unset flag together show that the exception stopped the click
    // before the descendant's search.
    QVERIFY(!form->searched);
}

void C_Consult_Form5Test::localizaRunsExitHandlerThenDescendant()
{
    int exits = 0;
    form->Edt_Codigo->onExit = [&] { ++exits; };
    form->Edt_Codigo->setFocus();
    QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
    // Exactly one exit is expected: the click must take the focus away from the field without
    // running its handler a second time.
    QCOMPARE(exits, 1);
    QVERIFY(form->searched);
    QVERIFY(!form->Edt_Codigo->hasFocus());
}

void C_Consult_Form5Test::titleClickSorts_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("codes");
    const QString where = QStringLiteral("/* Clausula WHERE */");
    const QString order = QStringLiteral("/* Clausula ORDER BY */");
    // With no marker in the text, both marker lines and the order line are appended, so three
    // lines become six.
    QTest::newRow("three lines, no markers")
        << QStringList{"SELECT CODIGO, NOME", "FROM MATERIAL", "WHERE CODIGO > 0"} << 0
        << QStringList{"SELECT CODIGO, NOME", "FROM MATERIAL", "WHERE CODIGO > 0", where, order, "ORDER BY \"CODIGO\""}
        << QStringList{"1", "2", "3"};
    // The marker is found at index 2 although spaces and "old" surround it. Everything from that
    // line on is replaced, which also drops the old DESC line, while the WHERE marker above stays
    // and isn't added again.
    QTest::newRow("marker inside a line replaced from there")
        << QStringList{"SELECT CODIGO, NOME FROM MATERIAL", where, "  " + order + " old", "ORDER BY CODIGO DESC"} << 1
        << QStringList{"SELECT CODIGO, NOME FROM MATERIAL", where, order, "ORDER BY \"NOME\""}
        << QStringList{"3", "2", "1"};
    // A marker at index 0 is treated as not found; cutting from there would remove the SELECT
    // itself. The two lines are kept and three are appended.
    QTest::newRow("marker on first line counts as none")
        << QStringList{order + " SELECT CODIGO, NOME", "FROM MATERIAL"} << 0
        << QStringList{order + " SELECT CODIGO, NOME", "FROM MATERIAL", where, order, "ORDER BY \"CODIGO\""}
        << QStringList{"1", "2", "3"};
    // The field is named A"B. Inside a quoted SQL identifier a quote is written twice, so the
    // clause has to read "A""B" or the statement would not parse.
    QTest::newRow("double quote in field name doubled")
        << QStringList{"SELECT CODIGO AS \"A\"\"B\", NOME FROM MATERIAL"} << 0
        << QStringList{"SELECT CODIGO AS \"A\"\"B\", NOME FROM MATERIAL", where, order, "ORDER BY \"A\"\"B\""}
        << QStringList{"1", "2", "3"};
}

void C_Consult_Form5Test::titleClickSorts()
{
    QFETCH(QStringList, sql);
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, codes);
    form->Query.sql() = db::StringList(sql);
    form->Query.open();
    form->DBGrid1->resize(398, 135);
    clickTitle(column);
    // Checked before the text and the rows, so that a refused statement shows the server's message
    // instead of a bare mismatch.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(linesOf(form->Query), expected);
    QVERIFY(form->Query.active());
    QCOMPARE(materialCodes(), codes);
    QCOMPARE(form->DBGrid1->model()->rowCount(), 3);
    // A null override cursor means that no wait cursor is left behind after the sort.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void C_Consult_Form5Test::secondClickReplacesOnlyOrderLine()
{
    form->Query.sql() = db::StringList{"SELECT CODIGO, NOME", "FROM MATERIAL", "WHERE CODIGO > 0"};
    form->Query.open();
    clickTitle(0);
    clickTitle(1);
    QCOMPARE(linesOf(form->Query),
             (QStringList{"SELECT CODIGO, NOME", "FROM MATERIAL", "WHERE CODIGO > 0", "/* Clausula WHERE */",
                          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    QCOMPARE(materialCodes(), (QStringList{"3", "2", "1"}));
    // Clicking the same title again must find the marker from the earlier click. Appending instead
    // would take the text from 6 lines to 9.
    clickTitle(1);
    QCOMPARE(linesOf(form->Query).size(), 6);
}

void C_Consult_Form5Test::openErrorReachesHandlerWithQueryClosed()
{
    // A text that already orders its rows gets a second order clause, which the server refuses.
    form->Query.sql() = db::StringList{"SELECT CODIGO, NOME FROM MATERIAL", "ORDER BY NOME"};
    form->Query.open();
    clickTitle(0);
    QCOMPARE(errors.size(), 1);
    // The failed reopening leaves the query closed, yet the rewritten text stays in place, as the
    // next check shows; it isn't put back to the text that worked.
    QVERIFY(!form->Query.active());
    QCOMPARE(linesOf(form->Query),
             (QStringList{"SELECT CODIGO, NOME FROM MATERIAL", "ORDER BY NOME", "/* Clausula WHERE */",
                          "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(form->DBGrid1->model()->rowCount(), 0);
}

void C_Consult_Form5Test::enterInDataGridMovesColumn()
{
    form->Query.sql() = db::StringList{"SELECT CODIGO, NOME FROM MATERIAL"};
    form->Query.open();
    form->DBGrid1->setFocus();
    QVERIFY(form->DBGrid1->hasFocus());
    // With two fields, Enter goes from column 0 to 1 and then wraps to 0. The focus stays in the
    // grid throughout, unlike Enter in an edit field.
    QCOMPARE(form->DBGrid1->fieldCount(), 2);
    form->DBGrid1->setSelectedIndex(0);
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    QCOMPARE(form->DBGrid1->selectedIndex(), 1);
    QVERIFY(form->DBGrid1->hasFocus());
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    QCOMPARE(form->DBGrid1->selectedIndex(), 0);
}

// Supplies main with an application object and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(C_Consult_Form5Test)
#include "tst_C_Consult_Form5.moc"
