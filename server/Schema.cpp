#include "server/Schema.h"

#include "server/SqlResource.h"

#include <QRegularExpression>
#include <QSet>
#include <iterator>

namespace server {

namespace {
// The schemas in attachment order, each with the resource that holds the DDL of its tables.
struct SchemaSource {
    const char *name;
    const char *fileName;
    const char *resource;
};
const SchemaSource sources[] = {
    {"NORVA", "norva.db", "sqlite/norva.sql"},
    {"NORVA_MAT", "norva_mat.db", "sqlite/norva_mat.sql"},
    {"NORVA_FIS", "norva_fis.db", "sqlite/norva_fis.sql"},
};

// The schemas with their DDL, read from the resources once and kept for the program's life, so
// that each SchemaFile's tables may point into it.
class LoadedSchemas {
public:
    LoadedSchemas()
    {
        for (size_t index = 0; index < std::size(sources); ++index) {
            tables[index] = sqlStatements(QString::fromLatin1(sources[index].resource)).join(QString()).toUtf8();
            files[index] = {sources[index].name, sources[index].fileName, tables[index].constData()};
        }
    }
    SchemaFile files[std::size(sources)];

private:
    QByteArray tables[std::size(sources)];
};

const LoadedSchemas &loadedSchemas()
{
    static const LoadedSchemas loaded;
    return loaded;
}

// Tables whose rows belong to the session that wrote them: each session has its own copy in its
// private main database (SQLite) or among its temporary tables (PostgreSQL), and statements that
// name the shared name reach that copy.
struct SessionTable {
    const char *sharedName;   // as statements write it, upper case
    const char *privateName;  // in the session's main database
    const char *postgresName; // the temporary table the session's opening creates
    const char *columns;
};
const SessionTable sessionTables[] = {
    // The host's hand-over rows. The private copy keeps the plain name, so that an unqualified
    // NORVA_SESSION also reaches it (main comes before the attached schemas).
    {"NORVA.NORVA_SESSION", "NORVA_SESSION", "pg_temp.norva_session",
     "(NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)"},
    {"NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO",
     "pg_temp.inconsistencia_contabilizacao",
     "(CODIGO_EMPRESA NUMBER, DATA DATE, CHAVE VARCHAR2(60), ESPECIE VARCHAR2(60), DOCUMENTO VARCHAR2(60),"
     " DESCRICAO_ERRO VARCHAR2(4000))"},
};
} // namespace

const SchemaFile *schemaFiles(int &count)
{
    count = int(std::size(sources));
    return loadedSchemas().files;
}

QString sessionTableName(const QString &sharedName, DialectTarget target)
{
    const QString name = sharedName.toUpper();
    for (const SessionTable &table : sessionTables) {
        if (name != QLatin1String(table.sharedName))
            continue;
        if (target == DialectTarget::Postgres)
            return QString::fromLatin1(table.postgresName);
        return QStringLiteral("main.") + QLatin1String(table.privateName);
    }
    return QString();
}

QByteArray sessionTablesDdl()
{
    QByteArray ddl;
    for (const SessionTable &table : sessionTables)
        ddl += QByteArray("CREATE TABLE main.") + table.privateName + table.columns + ';';
    return ddl;
}

} // namespace server

namespace server {

bool isDateColumnName(const QString &name)
{
    static const QSet<QString> names = [] {
        QSet<QString> found;
        static const QRegularExpression column(QStringLiteral("[(,]\\s*(\\w+) DATE\\b"));
        QStringList definitions;
        for (const SchemaFile &schema : loadedSchemas().files)
            definitions << QString::fromLatin1(schema.tables);
        for (const SessionTable &table : sessionTables)
            definitions << QString::fromLatin1(table.columns);
        for (const QString &definition : definitions) {
            auto matches = column.globalMatch(definition);
            while (matches.hasNext())
                found.insert(matches.next().captured(1).toUpper());
        }
        return found;
    }();
    return names.contains(name);
}

} // namespace server
