#pragma once
#include <QString>
#include <QTemporaryDir>

namespace support {

// Throw-away TLS certificates made with openssl at test time, in a temporary folder removed with
// this object: a certificate authority of its own, and server certificates it signs. Nothing is
// made while the openssl program is missing: ready() is false and failure() names the Debian
// package to install.
class TestCertificates {
public:
    // Makes the authority (its certificate is authorityFile()), named authorityName.
    explicit TestCertificates(const QString &authorityName = QStringLiteral("Autoridade de teste"));

    bool ready() const { return failureText.isEmpty(); }
    const QString &failure() const { return failureText; }

    // The authority's certificate (PEM), for sslrootcert.
    QString authorityFile() const;
    // Makes a server certificate for the host name (its common name and its only alternative
    // name), signed by the authority, as files stem.crt and stem.key (PEM, key unencrypted); false
    // with failure() set when openssl fails.
    bool makeServerCertificate(const QString &hostName, const QString &stem);
    QString certificateFile(const QString &stem) const;
    QString keyFile(const QString &stem) const;

private:
    bool openssl(const QStringList &arguments);

    QTemporaryDir folder;
    QString failureText;
};

} // namespace support
