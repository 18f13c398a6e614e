/*
 * Turns a password into a salted SHA-256 verifier, and answers a challenge with an HMAC keyed by
 * the verifier rebuilt from the challenge's own salt.
 */
#include "server/postgres/RolePasswordProof.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace server {

RoleVerifier makeRoleVerifier(const QString &password)
{
    QByteArray salt(16, '\0');
    // fillRange takes 32-bit words, so the 16 bytes are filled as 4 of them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QString saltText = QString::fromLatin1(salt.toHex());
    return {saltText, roleVerifier(saltText, password)};
}

QString roleVerifier(const QString &salt, const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString roleChallengeAnswer(const QString &challenge, const QString &password)
{
    const qsizetype colon = challenge.indexOf(u':');
    if (colon <= 0 || colon == challenge.size() - 1)
        return {};
    const QString verifier = roleVerifier(challenge.left(colon), password);
    // The key is the verifier's 64 hex characters, not the 32 bytes they encode; the server must
    // key its HMAC alike.
    return QString::fromLatin1(QMessageAuthenticationCode::hash(challenge.toLatin1(), verifier.toLatin1(),
                                                                QCryptographicHash::Sha256)
                                   .toHex());
}

} // namespace server
