/*
 * Attaches the files listed by schemaFiles to an open SQLite handle, one by one in the list's
 * order. For an existing server each file first passes schemaFileProblem and is then named by a
 * URI that forbids creation; otherwise the plain path is used and SQLite may create the file. The
 * first failure throws and leaves the files before it attached, so the caller should give up the
 * handle.
 */
#include "server/sqlite/SchemaFiles.h"

#include "platform/db/Error.h"
#include "server/Schema.h"
#include "server/sqlite/OracleErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace server {

namespace {

// The file as SQLite reads a URI: opened for reading and writing, never created.
QByteArray existingFileUri(const QString &path)
{
    // Characters such as ? and # would end the path within a URI, so they are escaped and just the
    // slashes stay: /dados/a?b becomes file:/dados/a%3Fb?mode=rw. SQLite reads this as a URI only
    // on a connection with URI names enabled.
    return "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?mode=rw";
}

} // namespace

QString schemaFileProblem(const QString &directory, const QString &fileName)
{
    const QString path = QDir(directory).filePath(fileName);
    const QString shown = QDir::toNativeSeparators(directory);
    const QString remedy = QStringLiteral("restaure a cópia de segurança ou crie o servidor de novo com norvadb create.");
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("O arquivo %1 do servidor %2 está faltando: %3").arg(fileName, shown, remedy);
    // SQLite takes a file of zero bytes for a new, empty database and would attach it without
    // complaint.
    if (file.size() == 0)
        return QStringLiteral("O arquivo %1 do servidor %2 está vazio: %3").arg(fileName, shown, remedy);
    QFile opened(path);
    if (!opened.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo %1 do servidor %2 (%3): verifique se o seu usuário tem "
                              "acesso à pasta do servidor.")
            .arg(fileName, shown, opened.errorString());
    return {};
}

void attachSchemaFiles(sqlite3 *database, const QString &directory, SchemaAttach mode)
{
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index) {
        const QString fileName = QString::fromLatin1(schemas[index].fileName);
        const QString path = QDir(directory).filePath(fileName);
        QByteArray name = QFile::encodeName(path);
        if (mode == SchemaAttach::Existing) {
            if (const QString problem = schemaFileProblem(directory, fileName); !problem.isEmpty())
                throw db::Error(problem);
            name = existingFileUri(path);
        }
        sqlite3_stmt *attach = nullptr;
        sqlite3_prepare_v2(database, "ATTACH DATABASE ?1 AS ?2", -1, &attach, nullptr);
        // Owns the statement from here on, so it is finalized on the throw below too.
        SqliteStatementHandle statement(attach);
        sqlite3_bind_text(attach, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(attach, 2, schemas[index].name, -1, SQLITE_STATIC);
        // ATTACH returns no rows, so success is SQLITE_DONE. A failed prepare leaves attach null,
        // which makes the step fail and ends here as well.
        if (sqlite3_step(attach) != SQLITE_DONE) {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(database));
            const int kind = sqlite3_errcode(database) & 0xff;
            // Damage becomes ORA-01578 through oracleErrorText; other refusals, such as
            // SQLITE_CANTOPEN, become ORA-01034 with the file's name.
            throw db::Error(kind == SQLITE_CORRUPT || kind == SQLITE_NOTADB
                                ? oracleErrorText(kind, reason)
                                : QStringLiteral("ORA-01034: ORACLE not available (%1: %2)").arg(fileName, reason));
        }
    }
}

} // namespace server
