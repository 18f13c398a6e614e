#pragma once
#include <QString>

namespace server {

// How a session proves on PostgreSQL that it knows the NORVA_USER role's password without sending
// it: the server keeps a salt and a verifier (the SHA-256 of the salt followed by the password),
// gives a session a challenge that names the session's server process and the time, and takes as
// proof, for a minute, the HMAC-SHA256 of the challenge keyed with the verifier
// (norva.desafio_papel, norva.verifica_resposta_papel). What a log of the exchange holds, the
// challenge and its answer, enables nothing in another session, nor later.
struct RoleVerifier {
    QString salt;     // 16 random bytes in hex
    QString verifier; // SHA-256 of salt + password (UTF-8), in hex
};

// A new salt and the verifier of password with it.
RoleVerifier makeRoleVerifier(const QString &password);

// The verifier of password with salt, in hex.
QString roleVerifier(const QString &salt, const QString &password);

// The answer to challenge ("SALT:REST", as norva.desafio_papel gives it: the HMAC of the whole
// challenge) for password, in hex; empty when challenge is not of that form.
QString roleChallengeAnswer(const QString &challenge, const QString &password);

} // namespace server
