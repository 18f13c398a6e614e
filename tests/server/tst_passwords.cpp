// Password digests: Argon2id for new ones, the PBKDF2 kind stored before still verifies, and a
// damaged digest matches no password.
#include "server/Passwords.h"

#include <QTest>

using server::PasswordDigest;

namespace {
// libsodium's interactive limits as the encoded string states them: 64 MiB, 2 passes, 1 lane.
const QByteArray interactivePrefix = "$argon2id$v=19$m=65536,t=2,p=1$";
// The Argon2 reference implementation's test vector: "password", salt "somesalt", t=2, 64 MiB.
const QByteArray referenceArgon2id = "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc";
} // namespace

class TestPasswords : public QObject {
    Q_OBJECT

private slots:
    void storedDigestsMatchTheirPassword_data()
    {
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("hash");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("needsRehash");
        // PBKDF2-HMAC-SHA256 test vectors ("password", "salt").
        const QByteArray oneRound = QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        const QByteArray manyRounds = QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        QTest::newRow("PBKDF2, 1 round") << QByteArray("salt") << oneRound << 1 << "password" << true << true;
        QTest::newRow("PBKDF2, 4096 rounds") << QByteArray("salt") << manyRounds << 4096 << "password" << true << true;
        QTest::newRow("PBKDF2, other case") << QByteArray("salt") << manyRounds << 4096 << "Password" << false << true;
        QTest::newRow("PBKDF2, other round count") << QByteArray("salt") << manyRounds << 4095 << "password" << false << true;
        QTest::newRow("PBKDF2, other salt") << QByteArray("sal") << manyRounds << 4096 << "password" << false << true;
        QTest::newRow("PBKDF2, hash cut short") << QByteArray("salt") << manyRounds.left(16) << 4096 << "password" << false << true;
        QTest::newRow("PBKDF2, no hash") << QByteArray("salt") << QByteArray() << 4096 << "" << false << true;
        QTest::newRow("Argon2id") << QByteArray() << referenceArgon2id << 0 << "password" << true << false;
        QTest::newRow("Argon2id, other password") << QByteArray() << referenceArgon2id << 0 << "passwore" << false << false;
        QTest::newRow("Argon2id, hash cut short") << QByteArray() << referenceArgon2id.chopped(1) << 0 << "password" << false << true;
        QTest::newRow("Argon2id, weaker limits")
            << QByteArray() << QByteArray("$argon2id$v=19$m=4096,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc") << 0
            << "password" << false << true;
        QTest::newRow("Argon2id, zero inside") << QByteArray() << referenceArgon2id + QByteArray(1, '\0') + "x" << 0 << "password" << false << true;
        QTest::newRow("no digest") << QByteArray() << QByteArray() << 0 << "" << false << true;
        QTest::newRow("negative round count") << QByteArray("salt") << oneRound << -1 << "password" << false << true;
    }

    void storedDigestsMatchTheirPassword()
    {
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, hash);
        QFETCH(int, iterations);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        QFETCH(bool, needsRehash);
        const PasswordDigest digest{salt, hash, iterations};
        QCOMPARE(digest.matches(password), matches);
        QCOMPARE(digest.needsRehash(), needsRehash);
    }

    void newDigestsAreArgon2id()
    {
        const QString password = QStringLiteral("Açúcar-2024");
        const PasswordDigest first = PasswordDigest::make(password);
        QCOMPARE(first.iterations, 0);
        QVERIFY(first.salt.isEmpty());
        QVERIFY2(first.hash.startsWith(interactivePrefix), first.hash.constData());
        QVERIFY(!first.hash.contains(password.toUtf8()));
        QVERIFY(first.matches(password));
        QVERIFY(!first.matches(QStringLiteral("Acucar-2024")));
        QVERIFY(!first.matches(QString()));
        QVERIFY(!first.needsRehash());
        // A fresh salt each time: the same password never gives the same digest twice.
        const PasswordDigest second = PasswordDigest::make(password);
        QVERIFY(second.hash != first.hash);
        QVERIFY(second.matches(password));
    }

    // The digest an unknown user's login checks: of the limits new digests get, so that checking
    // it costs what checking a real user's costs, and no password a person would type matches it.
    void absentUsersDigestCostsWhatARealOneDoes()
    {
        const PasswordDigest &absent = server::absentUserDigest();
        QCOMPARE(absent.iterations, 0);
        QVERIFY2(absent.hash.startsWith(interactivePrefix), absent.hash.constData());
        QVERIFY(!absent.needsRehash());
        QVERIFY(!absent.matches(QString()));
        QVERIFY(!absent.matches(QStringLiteral("NORVA")));
        QVERIFY(&absent == &server::absentUserDigest());
    }
};

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
