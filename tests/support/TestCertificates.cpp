/*
 * Makes a certificate authority and server certificates signed by it, by running the openssl
 * program on files in one folder. The constructor creates the authority's key and certificate,
 * which makeServerCertificate later signs with. Each file path is derived from a stem, whether or
 * not the file exists yet. Failures are kept as text in failureText.
 */
#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace support {

namespace {

// Elliptic-curve keys: made at once, unlike RSA ones.
const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

TestCertificates::TestCertificates(const QString &authorityName)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        failureText = QStringLiteral("falta o programa openssl (instale o pacote openssl com scripts/setup)");
        return;
    }
    if (!folder.isValid()) {
        failureText = QStringLiteral("não foi possível criar a pasta temporária dos certificados");
        return;
    }
    // With -x509, req writes a self-signed certificate instead of a request, so one call gives
    // both key and certificate. The result needs no check here, as openssl() sets failureText
    // itself.
    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
            + QStringList{QStringLiteral("-keyout"), folder.filePath(QStringLiteral("autoridade.key")), QStringLiteral("-out"),
                          authorityFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=") + authorityName});
}

QString TestCertificates::authorityFile() const
{
    return folder.filePath(QStringLiteral("autoridade.crt"));
}

QString TestCertificates::certificateFile(const QString &stem) const
{
    return folder.filePath(stem + QStringLiteral(".crt"));
}

QString TestCertificates::keyFile(const QString &stem) const
{
    return folder.filePath(stem + QStringLiteral(".key"));
}

// For the stem "a" the folder receives a.ext, a.key, a.csr and a.crt; a second call with the same
// stem overwrites them.
bool TestCertificates::makeServerCertificate(const QString &hostName, const QString &stem)
{
    if (!ready())
        return false;
    const QString request = folder.filePath(stem + QStringLiteral(".csr"));
    const QString extensions = folder.filePath(stem + QStringLiteral(".ext"));
    QFile extensionFile(extensions);
    if (!extensionFile.open(QIODevice::WriteOnly)
        || extensionFile.write("subjectAltName = DNS:" + hostName.toUtf8() + "\n") < 0) {
        failureText = QStringLiteral("não foi possível gravar %1").arg(extensions);
        return false;
    }
    // Closing flushes the buffered line, which the separate openssl process must find on disk.
    extensionFile.close();
    // The first command makes the key and request, the second signs that request; && skips the
    // signing when there is nothing to sign. -CAcreateserial creates the authority's serial number
    // file if it does not exist yet.
    return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + newKey
                   + QStringList{QStringLiteral("-keyout"), keyFile(stem), QStringLiteral("-out"), request,
                                 QStringLiteral("-subj"), QStringLiteral("/CN=") + hostName})
           && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"),
                       authorityFile(), QStringLiteral("-CAkey"), folder.filePath(QStringLiteral("autoridade.key")),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), certificateFile(stem), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
}

bool TestCertificates::openssl(const QStringList &arguments)
{
    QProcess process;
    // Merged so that the failure text also holds what openssl writes to its error output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    const bool finished = process.waitForFinished(60000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The subcommand, such as "req", and the last 2000 characters of output go in through one
        // arg call, so a "%1" inside the output stays as it is.
        failureText = QStringLiteral("openssl %1 falhou: %2")
                          .arg(arguments.value(0), QString::fromLocal8Bit(process.readAll()).trimmed().right(2000));
        return false;
    }
    return true;
}

} // namespace support
