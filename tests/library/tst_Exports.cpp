#include "library/Library.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <dlfcn.h>

// The built module as a host sees it: loaded with dlopen, driven through the C signatures of its
// exports, unloaded.
class ExportsTest : public QObject {
    Q_OBJECT
private slots:
    void exportsOnlyTheEntryPoints();
    void handsOverAndExits();
};

void ExportsTest::exportsOnlyTheEntryPoints()
{
    void *module = dlopen(NORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(module != nullptr, dlerror());
    QVERIFY(dlsym(module, "DBSync") != nullptr);
    QVERIFY(dlsym(module, "LibExit") != nullptr);
    QVERIFY(dlsym(module, "_ZN7library6dbSyncEPKv") == nullptr); // nothing of the inside is visible
    QVERIFY(dlsym(module, "_Z11NomeEmpresad") == nullptr);
    dlclose(module);
}

void ExportsTest::handsOverAndExits()
{
    support::TestServer norva;
    norva.run({QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)"),
               QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*USER NAME', 'NORVA', 2)")});
    void *module = dlopen(NORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(module != nullptr, dlerror());
    auto dbSync = reinterpret_cast<DBSyncFunction>(dlsym(module, "DBSync"));
    auto libExit = reinterpret_cast<LibExitFunction>(dlsym(module, "LibExit"));

    int foreign = 0;
    QVERIFY_THROWS_EXCEPTION(db::Error, dbSync(17, &foreign, 42)); // refused, never dereferenced
    QCOMPARE(norva.scalar(QStringLiteral("select count(*) from norva.norva_session")), db::Variant(2.0));

    dbSync(17, &norva.session(), 42);
    QCOMPARE(norva.scalar(QStringLiteral("select count(*) from norva.norva_session")), db::Variant(0.0));
    libExit();
    QCOMPARE(dlclose(module), 0);
    QCOMPARE(norva.scalar(QStringLiteral("select 'aberta' from dual")), db::Variant(QStringLiteral("aberta")));
}

QTEST_MAIN(ExportsTest)
#include "tst_Exports.moc"
