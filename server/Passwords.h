#pragma once
#include <QByteArray>
#include <QString>

namespace server {

// A password as the server keeps it: never the password itself, only a digest of it. New digests
// are Argon2id (libsodium's encoded string, which carries its own salt and limits); digests made
// before that are salted PBKDF2-HMAC-SHA256 and keep verifying until the next successful login
// replaces them (needsRehash).
struct PasswordDigest {
    // PBKDF2 only: the salt. Empty for Argon2id.
    QByteArray salt;
    // PBKDF2: the 32-byte derived key. Argon2id: the encoded string ("$argon2id$v=19$m=…"),
    // without a terminating zero.
    QByteArray hash;
    // PBKDF2 only: the round count, always above zero. Zero marks an Argon2id digest.
    int iterations = 0;

    // An Argon2id digest of password with a fresh random salt and the interactive limits. Throws
    // db::Error when the memory it needs cannot be had.
    static PasswordDigest make(const QString &password);
    // True when password is the one the digest was made from. A damaged or empty digest matches
    // no password. PBKDF2 digests are compared in constant time; Argon2id ones by libsodium.
    bool matches(const QString &password) const;
    // True when the digest is of an older kind, or Argon2id with other limits than make() uses
    // now: after a successful match the caller should store make(password) in its place.
    bool needsRehash() const;
};

// An Argon2id digest with make()'s limits of a password no one uses, made once and written here:
// a login for a user who does not exist checks the password against it, so that it takes the time
// of a wrong password (one check, no digest to make first) and tells no one which users exist.
const PasswordDigest &absentUserDigest();

// A new random password of length characters, upper-case letters and digits, starting with a
// letter.
QString generatePassword(int length);

} // namespace server
