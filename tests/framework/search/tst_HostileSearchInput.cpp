// Over a thousand hostile typed texts through the search line of each lookup dialog, against the
// server stand-in: the statement keeps its shape (the text stays inside one literal, or in the
// bound parameter), the server raises nothing, and the tables keep their rows.
#include "HostileText.h"
#include "SearchFixture.h"
#include "framework/search/C_PesquisaGlobal.h"
#include "framework/search/C_PesquisaGlobal2.h"
#include "framework/search/C_PesquisaGlobal5.h"
#include "framework/search/C_PesquisaGlobal5Report.h"
#include "platform/ui/Application.h"

#include <QHash>
#include <functional>
#include <QTest>

using ui::Application;

namespace {

// The runs of spaces around and after the text are part of the input: the dialogs have to add
// their search condition to a statement laid out like this. The name is the last column.
QString familyStatement()
{
    return QStringLiteral(" Select Codigo_Familia \"Código\", Nome \"Família\"     FROM NORVA_MAT.Familia                        ");
}

// The statement of a search for a plain word, per operator, against which every hostile search
// of the same operator is compared.
struct ShapeCheck {
    // Keyed by operator index. The skeleton is the statement with the content of its literals
    // replaced by a question mark, so two searches with one operator give the same skeleton
    // whatever was typed.
    QHash<int, QString> plainSkeletons;
    // Holds at most five descriptions, which is enough to find the cause without flooding the test
    // output.
    QStringList faults;

    // The plain searches must have searched: a WHERE line with the word in a literal.
    bool plainSearchesSearched() const
    {
        // Guards the comparison itself: a dialog that ran no search would return the same
        // statement for every text, and the skeletons would agree without proving anything.
        for (const QString &skeleton : plainSkeletons)
            if (!skeleton.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive) || !skeleton.contains(QStringLiteral("'?'")))
                return false;
        // With no skeletons the loop has nothing to reject, so an empty map has to count as a
        // failure here.
        return !plainSkeletons.isEmpty();
    }

    // Searches a plain word with each operator, then every text, the operators in turn; search
    // gives the statement the dialog ran. Returns how many texts were searched.
    int searchAll(const QStringList &texts, int operators, const std::function<QString(int, const QString &)> &search)
    {
        // The plain word goes first for every operator, because compare needs those skeletons as
        // its reference. There must be at least one operator, as the count is also the divisor
        // below.
        for (int operatorIndex = 0; operatorIndex < operators; ++operatorIndex)
            plainSkeletons.insert(operatorIndex, statementSkeleton(search(operatorIndex, QStringLiteral("abc"))));
        int searched = 0;
        for (const QString &typed : texts) {
            // The counter is read before it is raised, so with three operators the texts get 0, 1,
            // 2, 0 and so on. Each text is searched with one operator, not with all of them.
            const int operatorIndex = searched++ % operators;
            compare(operatorIndex, typed, search(operatorIndex, typed));
        }
        return searched;
    }

    void compare(int operatorIndex, const QString &typed, const QString &sql)
    {
        const QString skeleton = statementSkeleton(sql);
        // An operator without a plain skeleton compares against an empty string and is reported as
        // well. The two texts are inserted by a single arg call, so a %3 inside the typed text is
        // not taken for a placeholder.
        if (skeleton != plainSkeletons.value(operatorIndex) && faults.size() < 5)
            faults << QStringLiteral("operator %1, typed %2:\n%3").arg(operatorIndex).arg(typed.left(60), sql.left(400));
    }
};

} // namespace

// Three tests drive the dialogs with the same texts in one open dialog each and finish with
// verifyTablesIntact. The two small tests before them check the tools: that the generated texts
// are varied enough, and that statementSkeleton notices a text that breaks out of its literal.
class HostileSearchInputTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostileTextsAreWhatTheyClaim();
    void skeletonTellsALiteralFromAnEscape_data();
    void skeletonTellsALiteralFromAnEscape();
    void lookupDialog_data();
    void lookupDialog();
    void reportLookupDialog();
    void firstLookupDialogBindsTheText();

private:
    void verifyTablesIntact();
    std::unique_ptr<SearchFixture> fixture;
};

// No answers to messages are set up here, and the dialogs are created by the tests, since each
// test uses a different one.
void HostileSearchInputTest::init()
{
    fixture = std::make_unique<SearchFixture>();
}

void HostileSearchInputTest::cleanup()
{
    Application::instance().freeForms();
    fixture.reset();
}

// A failing check leaves just this method and not the test that called it, so the tests call it as
// their last step. The errors are compared with an empty list, not merely tested for emptiness, to
// have the difference reported.
void HostileSearchInputTest::verifyTablesIntact()
{
    QCOMPARE(fixture->errors, QStringList());
    QCOMPARE(fixture->server().scalar(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.FAMILIA")).toNumber(), 7.0);
    QCOMPARE(fixture->server().scalar(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.ALMOXARIFADO")).toNumber(), 4.0);
    // This name contains a quote, so reading it back shows that the stored text is unchanged and
    // not just the row count.
    QCOMPARE(fixture->server().scalar(QStringLiteral("SELECT Nome FROM NORVA_MAT.FAMILIA WHERE Codigo_Familia = 4")).toString(),
             QStringLiteral("D'Água Lubrificantes"));
}

void HostileSearchInputTest::hostileTextsAreWhatTheyClaim()
{
    const QStringList texts = hostileTexts();
    QVERIFY(texts.size() >= 1000);
    // The NUL is added as a QChar, because text read as a C string would end at it.
    QVERIFY(texts.contains(QString(QChar(0)) + QStringLiteral("x;")));
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString &text) { return text.size() >= 4000; }));
}

void HostileSearchInputTest::skeletonTellsALiteralFromAnEscape_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("skeleton");
    QTest::newRow("plain literal") << "WHERE a LIKE 'abc%' " << "WHERE a LIKE '?' ";
    QTest::newRow("doubled quote stays inside") << "WHERE a = 'D''Água' AND b = 1" << "WHERE a = '?' AND b = 1";
    // The quote closes the literal early and the skeleton shows three literals where the plain
    // search has one. This is the difference that ShapeCheck looks for.
    QTest::newRow("escaped literal") << "WHERE a = 'x' OR '1'='1'" << "WHERE a = '?' OR '?'='?'";
    // The two quotes at the end count as one quote inside the literal, so the literal has no end.
    QTest::newRow("unterminated") << "WHERE a = 'x''" << "WHERE a = '<unterminated>";
}

void HostileSearchInputTest::skeletonTellsALiteralFromAnEscape()
{
    QFETCH(QString, sql);
    QFETCH(QString, skeleton);
    QCOMPARE(statementSkeleton(sql), skeleton);
}

void HostileSearchInputTest::lookupDialog_data()
{
    // One test body serves both dialogs because their search controls have the same names. The
    // lambda that plays the user takes the form as auto for that reason.
    QTest::addColumn<bool>("earlier"); // TF_PesquisaGlobal2 instead of TF_PesquisaGlobal5
    QTest::newRow("TF_PesquisaGlobal5") << false;
    QTest::newRow("TF_PesquisaGlobal2") << true;
}

// Every operator and case mode in turn; the name column, where the fixture's texts are.
void HostileSearchInputTest::lookupDialog()
{
    QFETCH(bool, earlier);
    const QStringList texts = hostileTexts();
    ShapeCheck shape;
    int searches = 0;
    auto user = [&](auto &form) {
        form.ComboBox1->setCurrentIndex(form.ComboBox1->count() - 1);
        // The number is read from the list in the form, so an operator added there is covered
        // without a change here.
        const int operators = form.ComboBox2->count();
        auto search = [&](int operatorIndex, const QString &typed) {
            form.setModalResult(ui::ModalResult::None); // a search finding one row confirms it
            form.ComboBox2->setCurrentIndex(operatorIndex);
            form.Word_Search->setText(typed);
            // The key goes to the focused widget, and an earlier search may have moved the focus
            // to the grid, where Return confirms the row.
            form.Word_Search->setFocus();
            pressKey(earlier ? Qt::Key_Return : Qt::Key_F3);
            return form.Query.sql().text();
        };
        searches = shape.searchAll(texts, operators, search);
        // The loop keeps resetting the result to None, so the dialog needs a final result for Open
        // to return.
        form.setModalResult(ui::ModalResult::Cancel);
    };
    if (earlier) {
        auto *dialog = Application::instance().createForm<TF_PesquisaGlobal2>();
        SearchFixture::answerNextModal<TF_PesquisaGlobal2>(user);
        dialog->Open(familyStatement(), 2, 3, 1, pgWordSearch);
    } else {
        auto *dialog = Application::instance().createForm<TF_PesquisaGlobal5>();
        SearchFixture::answerNextModal<TF_PesquisaGlobal5>(user);
        dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QStringLiteral("Código"));
    }
    // Shows that the user lambda went through the whole list. Had it not run, searches would be 0
    // and the empty fault list would mean nothing.
    QCOMPARE(searches, texts.size());
    QVERIFY(shape.plainSearchesSearched());
    QVERIFY2(shape.faults.isEmpty(), qPrintable(shape.faults.join(QStringLiteral("\n"))));
    verifyTablesIntact();
}

// The report lookup searches as the text changes.
void HostileSearchInputTest::reportLookupDialog()
{
    const QStringList texts = hostileTexts();
    ShapeCheck shape;
    int searches = 0;
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal5Report>();
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        form.ComboBox1->setCurrentIndex(0);
        const int operators = form.ComboBox2->count();
        auto search = [&](int operatorIndex, const QString &typed) {
            form.setModalResult(ui::ModalResult::None);
            form.ComboBox2->setCurrentIndex(operatorIndex);
            // Setting a text equal to the present one is no change and would start no search.
            // Emptying the line first makes sure that the typed text runs with the operator just
            // chosen.
            form.Word_Search->setText(QString());
            form.Word_Search->setText(typed);
            return form.Query.sql().text();
        };
        searches = shape.searchAll(texts, operators, search);
        form.setModalResult(ui::ModalResult::Cancel);
    });
    // The ativo column makes the dialog add its situation condition. That condition appears in the
    // plain searches too, so it does not disturb the comparison.
    dialog->parametrosPesquisa.Sql = QStringLiteral("select nome \"Nome\", codigo_almoxarifado \"Código\", ativo from norva_mat.almoxarifado");
    dialog->parametrosPesquisa.ResultField = 2;
    dialog->Open();
    QCOMPARE(searches, texts.size());
    QVERIFY(shape.plainSearchesSearched());
    QVERIFY2(shape.faults.isEmpty(), qPrintable(shape.faults.join(QStringLiteral("\n"))));
    verifyTablesIntact();
}

// The first dialog binds the pattern: the statement text never changes, the parameter holds the text.
void HostileSearchInputTest::firstLookupDialogBindsTheText()
{
    // ShapeCheck is not used here: with a bound pattern the statement must stay identical, so its
    // text can be compared directly.
    const QStringList texts = hostileTexts();
    const QString statement = QStringLiteral("SELECT Codigo_Familia, Nome FROM NORVA_MAT.Familia\r\nWHERE Upper(Nome) LIKE :WordSearch");
    QStringList faults;
    int searches = 0;
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal>();
    dialog->Query.setSql(statement);
    dialog->WordSearch = true;
    dialog->ResultField = 2;
    SearchFixture::answerNextModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal &form) {
        for (const QString &typed : texts) {
            form.setModalResult(ui::ModalResult::None);
            // A search leaves the focus on the grid, so without this the next Return would confirm
            // a row instead of searching.
            form.Word_Search->setFocus();
            form.Word_Search->setText(typed);
            pressKey(Qt::Key_Return);
            // The query gives its text back with a line break at the end, which trimmed removes
            // before the comparison.
            if (form.Query.sql().text().trimmed() != statement && faults.size() < 5)
                faults << form.Query.sql().text();
            ++searches;
        }
        form.setModalResult(ui::ModalResult::Cancel);
    });
    dialog->Open();
    QCOMPARE(searches, texts.size());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    verifyTablesIntact();
}

QTEST_MAIN(HostileSearchInputTest)
#include "tst_HostileSearchInput.moc"
