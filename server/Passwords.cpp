/*
 * Makes and checks password digests and generates random passwords. The round count selects the
 * format: above zero a PBKDF2 key, zero an encoded Argon2id string, below zero nothing that can
 * match. New digests are Argon2id only, while checking accepts both formats; a caller checks first
 * and then asks whether to replace the digest, since only a match proves the password it would
 * hash again.
 */
#include "server/Passwords.h"

#include "platform/db/Error.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <sodium.h>

namespace server {

namespace {

// Initialises libsodium once per process; throws db::Error when it cannot (no random source).
void ensureSodium()
{
    // sodium_init gives 1 when the library was already initialised, so zero and above both mean
    // ready. The result is kept, so after a failure every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw db::Error(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia (libsodium)."));
}

// PBKDF2 with HMAC-SHA256, one 32-byte block: only to verify digests stored before Argon2id.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // PBKDF2 appends the block's index, 1 as four big-endian bytes, to the salt.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray block = mac.result();
    QByteArray result = block;
    // The HMAC above was round one: with 3 iterations the loop runs twice, and the result is the
    // XOR of three blocks. reset() keeps the key.
    for (int round = 1; round < iterations; ++round) {
        mac.reset();
        mac.addData(block);
        block = mac.result();
        for (int index = 0; index < result.size(); ++index)
            result[index] = char(result[index] ^ block[index]);
    }
    return result;
}

bool matchesPbkdf2(const PasswordDigest &digest, const QByteArray &password)
{
    const QByteArray candidate = pbkdf2Sha256(password, digest.salt, digest.iterations);
    // The comparison below reads as many bytes from both sides, so a stored hash of another length
    // must be refused first.
    if (candidate.size() != digest.hash.size())
        return false;
    return sodium_memcmp(candidate.constData(), digest.hash.constData(), size_t(candidate.size())) == 0;
}

// The encoded Argon2id string as libsodium reads it: zero-terminated and shorter than
// crypto_pwhash_STRBYTES. Empty when hash cannot be one.
QByteArray encodedArgon2(const QByteArray &hash)
{
    // A length equal to the limit is refused as well, since the terminating zero needs a place; a
    // zero inside would cut the string short for libsodium.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || hash.contains('\0'))
        return {};
    return hash; // QByteArray's data is always zero-terminated
}

} // namespace

PasswordDigest PasswordDigest::make(const QString &password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char encoded[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(encoded, bytes.constData(), size_t(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw db::Error(QStringLiteral("Memória insuficiente para calcular o resumo da senha."));
    // Building the array from the C string stops at the first zero, leaving the buffer's unused
    // tail out of the digest.
    return {QByteArray(), QByteArray(encoded), 0};
}

bool PasswordDigest::matches(const QString &password) const
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    if (iterations > 0)
        return !hash.isEmpty() && matchesPbkdf2(*this, bytes);
    if (iterations < 0)
        return false;
    const QByteArray encoded = encodedArgon2(hash);
    return !encoded.isEmpty() && crypto_pwhash_str_verify(encoded.constData(), bytes.constData(), size_t(bytes.size())) == 0;
}

bool PasswordDigest::needsRehash() const
{
    // Any count but zero asks for replacement without looking at the hash.
    if (iterations != 0)
        return true;
    ensureSodium();
    const QByteArray encoded = encodedArgon2(hash);
    // Nonzero covers both other limits and a string libsodium cannot parse.
    return encoded.isEmpty()
           || crypto_pwhash_str_needs_rehash(encoded.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

const PasswordDigest &absentUserDigest()
{
    // The zero round count sends it through the same Argon2id branch of matches as a digest from
    // make().
    static const PasswordDigest digest{
        QByteArray(), QByteArrayLiteral("$argon2id$v=19$m=65536,t=2,p=1$5FQmc9/nbSckAuwZaSSEgA$cfrw2O41151RXC7RZIrdujE+EH+E/QGxdrc/ePV9SlI"),
        0};
    return digest;
}

QString generatePassword(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The first character is a letter, so the password is also a valid unquoted identifier.
    QString password;
    password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(26)]);
    // sizeof includes the terminating zero, so 37 - 1 bounds the index to 0 through 35. The loop
    // starts at 1 because the letter is already there: length 20 adds 19 more.
    for (int index = 1; index < length; ++index)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return password;
}

} // namespace server
