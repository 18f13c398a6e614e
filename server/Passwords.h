#pragma once
#include <QByteArray>
#include <QString>

namespace server {

// A password as the server keeps it: never the password itself, only a salted PBKDF2-HMAC-SHA256
// digest.
struct PasswordDigest {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    // A digest of password with a fresh random salt.
    static PasswordDigest make(const QString &password);
    // True when password is the one the digest was made from (compared in constant time).
    bool matches(const QString &password) const;
};

// PBKDF2 with HMAC-SHA256, one 32-byte block.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations);

// A new random password of length characters, upper-case letters and digits, starting with a
// letter.
QString generatePassword(int length);

} // namespace server
