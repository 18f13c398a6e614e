/*
 * Turns a system error number into the Portuguese sentence a user reads: failureText names the
 * file and derives its folder, and failureReason supplies the clause after the colon.
 */
#include "platform/storage/StorageFailure.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace storage {

QString failureReason(int errorNumber, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("o disco está cheio");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário está cheia");
    case EFBIG:
        return QStringLiteral("não há espaço para um arquivo deste tamanho (limite de tamanho de arquivo do disco ou do sistema)");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para gravar na pasta %1").arg(where);
    case EROFS:
        return QStringLiteral("a pasta %1 está num disco somente de leitura").arg(where);
    case ENOENT:
        return QStringLiteral("a pasta %1 não existe").arg(where);
    case ENOTDIR:
        return QStringLiteral("%1 não é uma pasta").arg(where);
    // AsideFile::commit() gets this when the target name is an existing folder, since rename
    // cannot put a file over one.
    case EISDIR:
        return QStringLiteral("já existe uma pasta com este nome");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EIO:
        return QStringLiteral("houve um erro de leitura ou gravação no disco");
    default:
        // The number is filled in first and holds no percent sign, so the second arg finds only %2
        // left.
        return QStringLiteral("erro do sistema %1 (%2)").arg(errorNumber).arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString failureText(int errorNumber, const QString &fileName)
{
    // One arg call with both texts replaces in a single pass; chained calls would put the reason
    // into a file name that contains "%2".
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(fileName), failureReason(errorNumber, QFileInfo(fileName).absolutePath()));
}

} // namespace storage
