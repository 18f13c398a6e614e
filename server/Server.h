#pragma once
#include "server/Creation.h"
#include "server/CredentialsFile.h"
#include "server/sqlite/OracleConnection.h"

#include <QString>
#include <memory>

namespace server {

// A NORVA server: a directory with one SQLite file per schema, the server settings (role password
// digest, clock offset) in a file only its owner can read, and the users with salted password
// digests in NORVA.USUARIO.
class Server {
public:
    // Opens an existing server, first adding to its schema files what the schemas define and they
    // lack (see Schema.h; a server made by an earlier version gets its newer indexes, built once).
    // Throws db::Error (ORA-12154) when directory holds no server, and with a sentence saying so when
    // its creation did not finish.
    static Server open(const QString &directory);
    // Adds to an existing server what the schemas define and it lacks (indexes, the kept month-end
    // balances filled from its movements), keeping every row, as open does, but reporting a
    // failure: throws db::Error with the storage's message (ORA-12154 when directory holds no
    // server).
    static void complete(const QString &directory);
    // Creates a server in directory (made when absent; it must not hold a server yet): the schemas,
    // the NORVA_USER role with a generated password and the user with a generated password, both
    // written to the credentials file. Returns what was generated. The folder and every file in
    // it are its owner's only, whatever the umask. Until it ends (at once with Creation::Finished,
    // at finishCreation with Creation::Unfinished) the server is marked as being created and open
    // refuses it: a creation stopped half-way never passes for a server, and the next create on the
    // folder starts it over.
    static Credentials create(const QString &directory, const QString &user, Creation creation = Creation::Finished);
    // The server being created in directory, for what its creation still adds (the demo data).
    static Server openBeingCreated(const QString &directory);
    // Ends the creation create began: from now on the server opens.
    static void finishCreation(const QString &directory);

    // Opens a session of user; throws db::Error (ORA-01017) when the user or password is wrong. The
    // session reaches the suite's schemas once it has enabled the NORVA_USER role. An unknown user
    // takes the same password check as a wrong password.
    // A stored digest of an older kind is replaced by an Argon2id one once the password matched
    // (the same holds for the role's digest at SET ROLE).
    std::unique_ptr<OracleConnection> connect(const QString &user, const QString &password) const;
    // A session of user without a password check, for the server's own tools (norvadb, tests); it
    // reaches everything without a role.
    std::unique_ptr<OracleConnection> connectAsOwner(const QString &user) const;

    // Adds a user, or replaces the password of an existing one.
    void setUserPassword(const QString &user, const QString &password) const;
    // Sessions opened from now on see SYSDATE hours away from the local clock.
    void setClockOffsetHours(double hours) const;
    double clockOffsetHours() const;

    // SQLite's integrity check of every schema file of directory: one line per problem found,
    // "FILE: problem" (a missing, empty or unreadable file, or one that is no database, is a problem
    // too, and so is a creation that did not finish); empty when all are sound.
    static QStringList integrityProblems(const QString &directory);

    const QString &directory() const { return folder; }
    static QString credentialsFile(const QString &directory);
    // The credentials written at creation; empty fields when the file is missing.
    static Credentials readCredentials(const QString &directory);

private:
    explicit Server(const QString &directory) : folder(directory) {}
    QString settingsFile() const;
    std::unique_ptr<OracleConnection> openSession(const QString &user, OracleConnection::Rights rights) const;
    bool checkRole(const QString &role, const QString &password, QString &error) const;

    QString folder;
};

// For tests: a new server in directory with the schemas and one user and no other rows. Returns
// a session of that user with the role enabled and the NLS parameters set; password receives the
// user's generated password when not null.
std::unique_ptr<OracleConnection> createServer(const QString &directory, const QString &user = QStringLiteral("NORVA"),
                                               QString *password = nullptr);

} // namespace server
