// The application object: where exceptions of event handlers end up, and how forms are made and freed.
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/Form.h"
#include "platform/ui/SilentAbort.h"

#include <QLabel>
#include <QTest>

using ui::Application;

namespace {

// A form whose create event reads a component only the descendant's layout makes.
class BaseForm : public ui::Form {
public:
    // Keeps a reference, not a copy, so the list passed in must outlive the form: the destroy
    // event still writes to it.
    BaseForm(QStringList &log) : events(log)
    {
        // The call is virtual, so it must come after the whole object is built. Run from within
        // this constructor it would reach BaseForm::FormCreate, even for a DerivedForm.
        onCreate = [this] { FormCreate(); };
        onDestroy = [this] { FormDestroy(); };
    }
    virtual void FormCreate() { events << QStringLiteral("base create"); }
    // Reads the object name when the event runs, so a name set after createForm() still appears in
    // the log.
    virtual void FormDestroy() { events << objectName() + QStringLiteral(" destroy"); }
    QStringList &events;
};

class DerivedForm : public BaseForm {
public:
    DerivedForm(QStringList &log) : BaseForm(log)
    {
        // Set only after BaseForm's constructor has returned. A create event fired earlier would
        // read an uninitialised pointer in FormCreate().
        caption = new QLabel(QStringLiteral("derived layout"), this);
    }
    void FormCreate() override { events << QStringLiteral("derived create sees ") + caption->text(); }
    QLabel *caption;
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each test function, and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void silentAbortEndsQuietly();
    void exceptionReachesInstalledHandler();
    void withoutHandlerPlainMessageBox_data();
    void withoutHandlerPlainMessageBox();
    void failingHandlerFallsBackToMessageBox();
    void createFormRunsCreateEventOnFinishedForm();
    void createEventExceptionIsReportedAndFormKept();
    void ownerFreesOwnedFormsWithDestroyEvents();
    void releaseDestroysLaterWithDestroyEvent();

private:
    // Filled by the answerer that init() installs, so tests can check the requests afterwards.
    QList<ui::MessageRequest> messages;
    QStringList log; // outlives the forms, which the application frees in cleanup()
};

void ApplicationTest::init()
{
    messages.clear();
    log.clear();
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request;
        return ui::ModalResult::OK;
    });
    // The application object is shared by all tests, so each starts from the state without a
    // handler.
    Application::instance().setExceptionHandler({});
}

void ApplicationTest::cleanup()
{
    // Forms go first, while the answerer is still installed; their destroy events append to log,
    // which init() clears before the next test.
    Application::instance().freeForms();
    Application::instance().setExceptionHandler({});
    ui::DialogSeam::setMessageAnswerer({});
}

void ApplicationTest::silentAbortEndsQuietly()
{
    int handled = 0;
    Application::instance().setExceptionHandler([&](std::exception_ptr) { ++handled; });
    bool after = false;
    // invoke() keeps the exception from reaching the test and reports it by returning false. A
    // SilentAbort ends there: neither the handler nor a message box sees it.
    const bool completed = Application::instance().invoke([&] {
        throw ui::SilentAbort();
        after = true;
    });
    QVERIFY(!completed);
    QVERIFY(!after);
    QCOMPARE(handled, 0);
    QVERIFY(messages.isEmpty());
}

void ApplicationTest::exceptionReachesInstalledHandler()
{
    QString seen;
    Application::instance().setExceptionHandler(
        [&](std::exception_ptr error) { seen = Application::exceptionText(error); });
    const bool completed = Application::instance().invoke(
        [] { throw db::Error(QStringLiteral("ORA-00942: table or view does not exist")); });
    QVERIFY(!completed);
    QCOMPARE(seen, QStringLiteral("ORA-00942: table or view does not exist"));
    QVERIFY(messages.isEmpty());
    // One failed call leaves nothing behind: a callable that returns normally yields true again.
    QVERIFY(Application::instance().invoke([] {}));
}

void ApplicationTest::withoutHandlerPlainMessageBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("server error") << 0 << "ORA-01476: divisor is equal to zero";
    QTest::newRow("standard exception") << 1 << "Valor inválido";
    // This text is not thrown. An int carries no message, so the box has to show this fixed
    // wording.
    QTest::newRow("anything else") << 2 << "Erro desconhecido.";
}

void ApplicationTest::withoutHandlerPlainMessageBox()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Application::instance().invoke([&] {
        if (kind == 0)
            throw db::Error(text);
        // what() holds plain bytes, so the accented letter must survive encoding here and decoding
        // by the application for the texts to match.
        if (kind == 1)
            throw std::runtime_error(text.toLocal8Bit().toStdString());
        throw 42;
    });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, text);
    QCOMPARE(messages[0].type, ui::DialogType::Error);
    QCOMPARE(messages[0].buttonCaptions, QStringList{QStringLiteral("OK")});
}

void ApplicationTest::failingHandlerFallsBackToMessageBox()
{
    // The handler itself throws. Exactly one box must still appear, with a general text for the
    // user and both errors in the technical text, the original one first.
    Application::instance().setExceptionHandler([](std::exception_ptr) { throw std::runtime_error("handler broke"); });
    QVERIFY(!Application::instance().invoke([] { throw db::Error(QStringLiteral("ORA-00001: unique constraint")); }));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].type, ui::DialogType::Error);
    QCOMPARE(messages[0].text, QString::fromUtf8("Ocorreu um erro, mas não foi possível obter do servidor a mensagem que o explica.\n"
                                                 "Use \"Copiar informações técnicas\" e envie o texto ao suporte."));
    QCOMPARE(messages[0].technicalText, QStringLiteral("Erro original: ORA-00001: unique constraint\r\n"
                                                       "Falha ao obter a mensagem: handler broke"));
}

void ApplicationTest::createFormRunsCreateEventOnFinishedForm()
{
    // Arguments after the owner go to the form's constructor. The log has to arrive as a reference
    // to this very list, or the entry checked next would be missing.
    auto *form = Application::instance().createForm<DerivedForm>(nullptr, log);
    // A single entry shows that the override replaced the base event, and that the event ran
    // before createForm() returned.
    QCOMPARE(log, QStringList{QStringLiteral("derived create sees derived layout")});
    QCOMPARE(Application::instance().forms(), std::vector<ui::Form *>{form});
}

void ApplicationTest::createEventExceptionIsReportedAndFormKept()
{
    struct Failing : BaseForm {
        using BaseForm::BaseForm;
        void FormCreate() override { throw db::Error(QStringLiteral("ORA-12541: TNS:no listener")); }
    };
    auto *form = Application::instance().createForm<Failing>(nullptr, log);
    // The exception stops the event, not the creation: the caller gets a usable pointer and the
    // form stays until cleanup() frees it.
    QVERIFY(form);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("ORA-12541: TNS:no listener"));
}

void ApplicationTest::ownerFreesOwnedFormsWithDestroyEvents()
{
    auto *owner = Application::instance().createForm<BaseForm>(nullptr, log);
    owner->setObjectName(QStringLiteral("owner"));
    auto *first = Application::instance().createForm<BaseForm>(owner, log);
    first->setObjectName(QStringLiteral("first"));
    auto *second = Application::instance().createForm<BaseForm>(owner, log);
    second->setObjectName(QStringLiteral("second"));
    // A QPointer turns null when its object is destroyed, so it can be tested after free() where
    // the raw pointers cannot.
    QPointer<ui::Form> watchFirst(first), watchSecond(second);
    // Drops the three "base create" entries, leaving only the destroy events to compare.
    log.clear();

    owner->free();
    // The owner's event comes first, then the owned forms in reverse order of creation: second
    // before first.
    QCOMPARE(log, (QStringList{QStringLiteral("owner destroy"), QStringLiteral("second destroy"),
                               QStringLiteral("first destroy")}));
    QVERIFY(!watchFirst);
    QVERIFY(!watchSecond);
    QVERIFY(Application::instance().forms().empty());
}

void ApplicationTest::releaseDestroysLaterWithDestroyEvent()
{
    auto *form = Application::instance().createForm<DerivedForm>(nullptr, log);
    form->setObjectName(QStringLiteral("released"));
    QPointer<ui::Form> watch(form);
    log.clear();
    form->release();
    // release() only schedules the deletion; until the event is delivered the form lives and its
    // destroy event has not run.
    QVERIFY(watch);
    QVERIFY(log.isEmpty());
    // No event loop runs inside a test function, so the pending deletion is delivered by hand; the
    // null receiver means any object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    QCOMPARE(log, QStringList{QStringLiteral("released destroy")});
}

QTEST_MAIN(ApplicationTest)
#include "tst_Application.moc"
