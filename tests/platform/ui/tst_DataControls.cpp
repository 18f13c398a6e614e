// Controls bound to data: the data grid, the lookup combo box and the date edit.
#include "platform/db/Clock.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Form.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/TableGrid.h"
#include "server/sqlite/SqliteConnection.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTest>

namespace {

// A form holding its query as a member, as the module's forms do: the member dies in the form's
// destructor, before QWidget's destructor frees the widgets bound to it.
class FormWithQuery : public ui::Form {
public:
    // Member initialisers have already created the query and the three widgets when this body
    // runs, so binding is possible here. The query is still closed; the test opens it later.
    FormWithQuery()
    {
        query.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM EMPRESA"));
        grid->setQuery(&query);
        table->setQuery(&query);
        box->setListSource(&query, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    }
    // Finds its database by this name, the one init() gives to the database object.
    db::Query query{QStringLiteral("Data_Base")};
    // The form is the Qt parent, so QWidget's destructor frees these widgets; the pointers own
    // nothing.
    ui::DataGrid *grid = new ui::DataGrid(QStringLiteral("DBGrid1"), this);
    ui::TableGrid *table = new ui::TableGrid(QStringLiteral("TableGrid1"), this);
    ui::LookupComboBox *box = new ui::LookupComboBox(QStringLiteral("cb_Empresa"), this);
};

// A widget of the given kind on form, bound to query.
QWidget *bindWidget(const QString &kind, ui::Form *form, db::Query *query)
{
    // The strings must match the rows of bindingEndsWhicheverSideDiesFirst_data(); a kind that is
    // neither grid falls through to the lookup box.
    if (kind == QLatin1String("data grid")) {
        auto *grid = new ui::DataGrid(QStringLiteral("DBGrid1"), form);
        grid->setQuery(query);
        return grid;
    }
    if (kind == QLatin1String("table grid")) {
        auto *grid = new ui::TableGrid(QStringLiteral("TableGrid1"), form);
        grid->setQuery(query);
        return grid;
    }
    auto *box = new ui::LookupComboBox(QStringLiteral("cb_Empresa"), form);
    box->setListSource(query, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    return box;
}

// The rows a grid shows, or the items a lookup box lists.
int shownRows(QWidget *widget)
{
    // Tested first because a combo box is not an item view, and the cast below would give null for
    // it.
    if (auto *box = qobject_cast<ui::LookupComboBox *>(widget))
        return box->count();
    // TableGrid has a model() of its own that returns a reference; going through the base class
    // gives both grids the same pointer call.
    return qobject_cast<QAbstractItemView *>(widget)->model()->rowCount();
}

} // namespace

class DataControlsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridShowsLabelsHidesColumnsAndFollowsCursor();
    void gridFetchesRowsLazily();
    void lookupKeyValueChoosesRow();
    void bindingEndsWhicheverSideDiesFirst_data();
    void bindingEndsWhicheverSideDiesFirst();
    void formFreesItsQueryBeforeTheWidgetsBoundToIt();
    void dateEdit_data();
    void dateEdit();
    void dateEditEmptiedByZero();
    void dateEditCalendar_data();
    void dateEditCalendar();
    void dateEditArrowKeys_data();
    void dateEditArrowKeys();
    void dateEditShowsAWholeDateBesideItsButton();

private:
    std::unique_ptr<server::SqliteConnection> connection;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    // Owned by the application, which frees it in cleanup(), hence a raw pointer beside the
    // unique_ptr members.
    ui::Form *form = nullptr;
};

void DataControlsTest::init()
{
    // An in-memory SQLite database vanishes with its connection, so each test gets a new table
    // with just these three rows.
    connection = std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"));
    connection->execute(QStringLiteral(
        "CREATE TABLE EMPRESA (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR(40), ROWID_X VARCHAR(10));"
        "INSERT INTO EMPRESA VALUES (1, 'Norva Matriz', 'a');"
        "INSERT INTO EMPRESA VALUES (5, 'Norva Filial', 'b');"
        "INSERT INTO EMPRESA VALUES (7, 'Norva Sul', 'c');"));
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    // Passes a bare pointer while the unique_ptr keeps ownership, so the connection has to outlive
    // the database's use of it.
    database->attachHandle(connection.get());
    query = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    // The ordering fixes the row numbers the tests rely on: row 0 is company 1, row 1 is 5, row 2
    // is 7.
    query->setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, ROWID_X FROM EMPRESA ORDER BY CODIGO_EMPRESA"));
    form = ui::Application::instance().createForm<ui::Form>();
    form->resize(400, 300);
}

void DataControlsTest::cleanup()
{
    // Teardown runs against the order of init(): the widgets before the query they show, then the
    // query, the database and last the connection.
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
    // The label is set after the query is open and the grid bound, so the header has to pick up a
    // later change.
    query->fieldByName(QStringLiteral("RAZAO_SOCIAL")).setDisplayLabel(QStringLiteral("Razão Social"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Razão Social"));
    QCOMPARE(grid->model()->data(grid->model()->index(1, 1)).toString(), QStringLiteral("Norva Filial"));
    // Hides ROWID_X, the third column, so the count of fields falls from 3 to 2.
    grid->setColumnVisible(2, false);
    QCOMPARE(grid->fieldCount(), 2);

    // Checks both directions: choosing row 2 in the grid moves the query to record 2, counted from
    // zero, where the code is 7; then first() on the query brings the grid back to row 0.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QCOMPARE(query->recNo(), 2);
    QCOMPARE(query->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), 7.0);
    query->first();
    QCOMPARE(grid->currentIndex().row(), 0);

    QStringList titles;
    grid->onTitleClick = [&](const ui::GridColumn &column) { titles << column.fieldName + QLatin1Char('/') + column.title; };
    // Emits the header's signal directly in place of a mouse click. Section 1 is RAZAO_SOCIAL, and
    // the column passed on carries both the field name and the new label.
    emit grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(titles, QStringList{QStringLiteral("RAZAO_SOCIAL/Razão Social")});
}

void DataControlsTest::gridFetchesRowsLazily()
{
    // The recursive query starts at 1 and adds a row while N is below 500, so it inserts the
    // numbers 1 to 500.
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
    // The exact count depends on how many batches of 20 the grid asks for to fill its height, so
    // the test only requires that some rows remain unread.
    QVERIFY(numbers.fetched() < 500);
    QVERIFY(grid->model()->canFetchMore({}));
    // The query is a local and dies when this function returns, while the grid lives until
    // cleanup(); the binding is undone first.
    grid->setQuery(nullptr);
}

void DataControlsTest::lookupKeyValueChoosesRow()
{
    auto *box = new ui::LookupComboBox(QStringLiteral("cb_Empresa"), form);
    // Field names are in lower case on purpose, unlike the table's columns: the box must find them
    // regardless of case.
    box->setListSource(query.get(), QStringLiteral("codigo_empresa"), QStringLiteral("razao_social"));
    query->open();
    QCOMPARE(box->count(), 3);
    // Opening the query fills the list but chooses nothing, even though the query now has a
    // current row.
    QVERIFY(box->keyValue().isNull());

    // Setting the key selects the matching item and also moves the query: 5 is found at record 1.
    box->setKeyValue(db::Variant(5.0));
    QCOMPARE(box->currentText(), QStringLiteral("Norva Filial"));
    QCOMPARE(query->recNo(), 1);

    // No row has the key 9, so the earlier choice is cleared rather than left showing a wrong
    // name.
    box->setKeyValue(db::Variant(9.0));
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QString());

    // The reverse path: choosing item 2 sets the key to 7 and moves the query to that row.
    box->setCurrentIndex(2); // as a user's choice
    QCOMPARE(box->keyValue(), db::Variant(7.0));
    QCOMPARE(query->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), 7.0);
}

void DataControlsTest::bindingEndsWhicheverSideDiesFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("queryDiesFirst");
    // Three kinds in two orders of destruction give six rows.
    for (const char *kind : {"data grid", "table grid", "lookup box"}) {
        QTest::addRow("%s, query dies first", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s, widget dies first", kind) << QString::fromLatin1(kind) << false;
    }
}

// Under the sanitizer build, touching the dead side aborts the test.
void DataControlsTest::bindingEndsWhicheverSideDiesFirst()
{
    QFETCH(QString, kind);
    QFETCH(bool, queryDiesFirst);
    QWidget *widget = bindWidget(kind, form, query.get());
    query->open();
    QCOMPARE(shownRows(widget), 3);
    if (!queryDiesFirst) {
        // Closing and reopening the query afterwards would notify the deleted widget if the query
        // still kept a link to it.
        delete widget;
        query->close();
        query->open();
        QCOMPARE(query->fetched(), 3);
        return;
    }
    // Destroys the query while the widget is alive; the widget must empty itself and forget the
    // pointer. The reset in cleanup() then finds nothing to do.
    query.reset();
    QCOMPARE(shownRows(widget), 0);
    if (auto *grid = qobject_cast<ui::DataGrid *>(widget))
        QVERIFY(grid->query() == nullptr);
    if (auto *grid = qobject_cast<ui::TableGrid *>(widget))
        QVERIFY(grid->query() == nullptr);
    if (auto *box = qobject_cast<ui::LookupComboBox *>(widget)) {
        // The key is kept although no item can match it, so the index stays at -1 while keyValue()
        // returns 5.
        box->setKeyValue(db::Variant(5.0)); // no query left to move
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->keyValue(), db::Variant(5.0));
    }
    // Deleted here, after the query, so the widget's destructor is also run with its former query
    // gone.
    delete widget;
}

// The order a search dialog or the report form dies in when the module is freed. Under the
// sanitizer build this aborted with a heap-use-after-free while the widgets left a dead query.
void DataControlsTest::formFreesItsQueryBeforeTheWidgetsBoundToIt()
{
    auto *owner = ui::Application::instance().createForm<FormWithQuery>();
    owner->query.open();
    QCOMPARE(owner->grid->model()->rowCount(), 3);
    QCOMPARE(owner->table->model().rowCount(), 3);
    QCOMPARE(owner->box->count(), 3);
    // The form and its members are gone after free(), so the grid is watched from outside.
    QPointer<ui::DataGrid> grid = owner->grid;
    owner->free();
    QVERIFY(grid.isNull());
}

void DataControlsTest::dateEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("days");
    // Days are whole numbers on a scale where 01/01/2024 is 45292: 14 days later gives 45306, and
    // 59 days later, 31 of January and 28 of February, gives 45351.
    QTest::newRow("valid date") << "15012024" << 45306.0;       // 15/01/2024
    QTest::newRow("leap day") << "29022024" << 45351.0;         // 29/02/2024
    // Zero means no date. It is expected for a day that does not exist, for a missing year and for
    // a box where no figure was accepted.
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
    // Key presses need the focus, and a widget only gets it in an active window, so the test waits
    // before calling setFocus().
    QVERIFY(QTest::qWaitForWindowActive(form));
    edit->setFocus();
    edit->setCursorPosition(0);
    // Only figures are typed; the mask supplies the slashes, so "15012024" reads as 15/01/2024.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->date().days(), days);
}

void DataControlsTest::dateEditEmptiedByZero()
{
    auto *edit = new ui::DateEdit(QStringLiteral("Edit_Data_Final"), form);
    // The fraction .75 is 18:00. The box keeps only the day, so date() returns 45306 without the
    // time.
    edit->setDate(db::DateTime(45306.75));
    QCOMPARE(edit->text(), QStringLiteral("15/01/2024"));
    QCOMPARE(edit->date().days(), 45306.0);
    edit->setDate(db::DateTime());
    QCOMPARE(edit->date().days(), 0.0);
    // An emptied box is not an empty string: the mask's separators remain in text().
    QCOMPARE(edit->text(), QStringLiteral("//"));
}

namespace {

// A date edit on form, shown with the focus, holding text.
ui::DateEdit *focusedDateEdit(ui::Form *form, const QString &text)
{
    auto *edit = new ui::DateEdit(QStringLiteral("Edit_Data_Inicial"), form);
    edit->setGeometry(10, 10, 90, 21);
    form->show();
    form->activateWindow();
    // QVERIFY returns without a value, which a function returning a pointer cannot do, so a
    // failure here is only a warning.
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the form did not become the active window");
    edit->setFocus();
    // QLineEdit puts the cursor at the end on setText(); callers that need another position set it
    // afterwards.
    edit->setText(text);
    return edit;
}

} // namespace

void DataControlsTest::dateEditCalendar_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QDate>("opensAt");
    QTest::newRow("Alt+Down at the date shown") << "15/01/2024" << false << QDate(2024, 1, 15);
    QTest::newRow("the button at the date shown") << "15/01/2024" << true << QDate(2024, 1, 15);
    QTest::newRow("an empty box at today") << "" << false << QDate(2026, 12, 15);
}

// The calendar drops down at the box's date; Enter on a day shows it and closes the calendar, the
// focus back in the box; Escape closes it and leaves the box as it was.
void DataControlsTest::dateEditCalendar()
{
    QFETCH(QString, shown);
    QFETCH(bool, byButton);
    QFETCH(QDate, opensAt);
    // Has to stay in scope for the whole test: the empty box takes its opening date, 15/12/2026,
    // from this clock.
    const db::FixedClock today(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    ui::DateEdit *edit = focusedDateEdit(form, shown);
    int exits = 0;
    edit->onExit = [&] { ++exits; };
    const QString before = edit->text();
    QVERIFY(edit->calendar() == nullptr);
    if (byButton)
        edit->dropDownButton()->trigger();
    else
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget *calendar = edit->calendar();
    QVERIFY(calendar != nullptr);
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), opensAt);
    // The open calendar holds the focus, so the key goes to whichever widget has it, not to the
    // edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The calendar may go away only once events are processed, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(edit->calendar() == nullptr);
    QCOMPARE(edit->text(), before);
    // F4 is a further way to open the calendar, and also shows that it can be opened again after
    // Escape.
    QTest::keyClick(edit, Qt::Key_F4);
    calendar = edit->calendar();
    QVERIFY(calendar != nullptr);
    QWidget *days = QApplication::focusWidget();
    // From 15/01/2024 this moves to 16/01/2024, and from the empty box's 15/12/2026 to 16/12/2026.
    QTest::keyClick(days, Qt::Key_Right); // the next day
    QTest::keyClick(days, Qt::Key_Return);
    QTRY_VERIFY(edit->calendar() == nullptr);
    QCOMPARE(edit->text(), opensAt.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(exits, 0); // the calendar is no move to another field
}

void DataControlsTest::dateEditArrowKeys_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    // The cursor is an index into dd/MM/yyyy: 0 and 1 lie in the day, 3 and 4 in the month, 6 to 9
    // in the year. A day step carries over, so 31/01 becomes 01/02.
    QTest::newRow("day up across a month") << "31/01/2024" << 1 << int(Qt::Key_Up) << "01/02/2024";
    QTest::newRow("day down across a year") << "01/01/2024" << 0 << int(Qt::Key_Down) << "31/12/2023";
    // February has no day 31, so the day is cut to the month's last, 29 in 2024. The next row does
    // the same for a year step, as 2025 has no 29/02.
    QTest::newRow("month down onto a shorter month") << "31/03/2024" << 4 << int(Qt::Key_Down) << "29/02/2024";
    QTest::newRow("year up from a leap day") << "29/02/2024" << 8 << int(Qt::Key_Up) << "28/02/2025";
    // The first key press only fills in today's date; it does not also add a day.
    QTest::newRow("an empty box starts today") << "" << 0 << int(Qt::Key_Up) << "15/12/2026";
}

// Up and Down move the part of the date under the cursor; the cursor stays where it was.
void DataControlsTest::dateEditArrowKeys()
{
    QFETCH(QString, shown);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QString, after);
    const db::FixedClock today(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    ui::DateEdit *edit = focusedDateEdit(form, shown);
    edit->setCursorPosition(cursor);
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(edit->text(), after);
    // Replacing the text would by itself leave the cursor at the end, so the control has to put it
    // back for repeated presses to move the same part.
    QCOMPARE(edit->cursorPosition(), cursor);
    // Typing through the mask is unchanged.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("02"));
    // Only the day and its slash are compared, because the rest of the date differs from row to
    // row.
    QCOMPARE(edit->text().left(3), QStringLiteral("02/"));
}

// A 90-pixel date box (the forms' width), in the desktop's own font, larger than the forms' 8
// points, shows a whole date with the cursor at its end: the first figure stays at the box's left,
// not scrolled out by the drop-down button.
void DataControlsTest::dateEditShowsAWholeDateBesideItsButton()
{
    ui::DateEdit *edit = focusedDateEdit(form, QStringLiteral("15/01/2024"));
    // Moves the cursor behind the tenth character without selecting, the position most likely to
    // scroll the text to the left.
    edit->end(false);
    edit->grab(); // the box scrolls its text as it paints
    QCOMPARE(edit->cursorPosition(), 10);
    // Asks which character lies 3 pixels from the left edge at half height. Position 0 means the
    // first figure is there; a scrolled text would give a higher number.
    QCOMPARE(edit->cursorPositionAt(QPoint(3, edit->height() / 2)), 0);
}

QTEST_MAIN(DataControlsTest)
#include "tst_DataControls.moc"
