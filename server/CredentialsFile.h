#pragma once
#include <QString>

namespace server {

// What a new server hands to whoever deploys it: its user's password and the NORVA_USER role's.
// Kept in a file readable only by its owner, never printed.
struct Credentials {
    QString user;
    QString password;
    QString rolePassword;
};

// Writes credentials to path (its folder is made when absent). The file is made readable only by
// its owner before anything is written to it. Throws db::Error with a Portuguese message when the
// file cannot be written.
void writeCredentialsFile(const QString &path, const Credentials &credentials);
// The credentials in path; empty fields when the file is missing or unreadable.
Credentials readCredentialsFile(const QString &path);
// Restricts path to its owner (read and write).
void makeOwnerOnly(const QString &path);
// Creates an empty file readable only by its owner, before anything secret is written to it.
// Throws db::Error with a Portuguese message when it cannot.
void createOwnerOnlyFile(const QString &path);

} // namespace server
