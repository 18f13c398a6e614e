/*
 * Turns a person's login and passwords into the settings text for that person's desk and writes it
 * beside the target, which changes only at the final commit; any failure before it leaves by
 * exception.
 */
#include "server/console/DeskSettings.h"

#include "platform/db/postgres/PostgresAddress.h"
#include "platform/storage/AsideFile.h"

#include <QDir>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString deskServerName(const QString &serverName, const QString &user)
{
    if (!db::isPostgresAddress(serverName))
        return QDir(serverName).absolutePath();
    db::PostgresAddress address = db::parsePostgresAddress(serverName);
    // The parsed address holds the login in two places, and both get the same lower-case form: ANA
    // becomes ana.
    address.set(QStringLiteral("user"), user.toLower());
    address.user = user.toLower();
    return address.toString();
}

void writeDeskSettings(const QString &file, const QString &serverName, const server::Credentials &credentials)
{
    const QByteArray text = QStringLiteral("; A mesa de %1 no servidor NORVA (norvadb user add): guarde este arquivo só para "
                                           "essa pessoa.\n"
                                           "server_name=%2\nuser_name=%1\npassword=%3\nrole_password=%4\n")
                                .arg(credentials.user, serverName, credentials.password, credentials.rolePassword)
                                .toUtf8();
    storage::AsideFile aside(file);
    // Rights are narrowed before the first byte, so no password sits in a file others can read.
    if (::fchmod(aside.descriptor(), S_IRUSR | S_IWUSR) != 0)
        throw storage::WriteFailure(errno, file);
    qsizetype written = 0;
    // A write may take fewer bytes than asked, so each turn resumes at written; a zero return is
    // reported as EIO, since errno then says nothing.
    while (written < text.size()) {
        const ssize_t step = ::write(aside.descriptor(), text.constData() + written, size_t(text.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            throw storage::WriteFailure(step < 0 ? errno : EIO, file);
        written += step;
    }
    aside.commit();
}
