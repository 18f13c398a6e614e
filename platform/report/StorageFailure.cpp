/*
 * Maps an errno value to the Portuguese sentence for the user, with the path shown in the
 * platform's own separators; a number outside both groups, 0 included, gets the sentence that
 * gives no reason.
 */
#include "platform/report/StorageFailure.h"

#include <QDir>
#include <cerrno>

namespace report {

QString storageFailureText(int errorNumber, const QString &fileName)
{
    const QString file = QDir::toNativeSeparators(fileName);
    switch (errorNumber) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco está cheio.").arg(file);
    case EACCES:
    case EROFS:
    case EPERM:
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": a pasta não permite gravação.").arg(file);
    default:
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(file);
    }
}

} // namespace report
