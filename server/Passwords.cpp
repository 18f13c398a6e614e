#include "server/Passwords.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace server {

namespace {
constexpr int defaultIterations = 10000;
}

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray block = mac.result();
    QByteArray result = block;
    for (int round = 1; round < iterations; ++round) {
        mac.reset();
        mac.addData(block);
        block = mac.result();
        for (int index = 0; index < result.size(); ++index)
            result[index] = char(result[index] ^ block[index]);
    }
    return result;
}

PasswordDigest PasswordDigest::make(const QString &password)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(salt.data()),
                                         reinterpret_cast<quint32 *>(salt.data() + salt.size()));
    return {salt, pbkdf2Sha256(password.toUtf8(), salt, defaultIterations), defaultIterations};
}

bool PasswordDigest::matches(const QString &password) const
{
    if (iterations <= 0 || hash.isEmpty())
        return false;
    const QByteArray candidate = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    if (candidate.size() != hash.size())
        return false;
    unsigned char difference = 0;
    for (int index = 0; index < hash.size(); ++index)
        difference |= static_cast<unsigned char>(candidate[index] ^ hash[index]);
    return difference == 0;
}

QString generatePassword(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The first character is a letter, so the password is also a valid unquoted identifier.
    QString password;
    password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(26)]);
    for (int index = 1; index < length; ++index)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return password;
}

} // namespace server
