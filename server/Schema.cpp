#include "server/Schema.h"

#include <QRegularExpression>
#include <QSet>
#include <iterator>

namespace server {

namespace {
// Codes and quantities are NUMBER (numeric affinity: a bound text '5' compares as 5), texts
// VARCHAR2, dates DATE (REAL days since 30/12/1899).
const SchemaFile schemas[] = {
    {"NORVA", "norva.db",
     "CREATE TABLE IF NOT EXISTS NORVA.USUARIO(USUARIO VARCHAR2(30) PRIMARY KEY, SAL BLOB NOT NULL,"
     " SENHA_HASH BLOB NOT NULL, ITERACOES NUMBER NOT NULL);"
     "CREATE TABLE IF NOT EXISTS NORVA.USUARIO_EMPRESA(USUARIO VARCHAR2(30) NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL,"
     " PRIMARY KEY(USUARIO, CODIGO_EMPRESA));"
     "CREATE TABLE IF NOT EXISTS NORVA.MENSAGEM_ERRO(CODIGO VARCHAR2(20) PRIMARY KEY, MENSAGEM VARCHAR2(4000));"},
    {"NORVA_MAT", "norva_mat.db",
     "CREATE TABLE IF NOT EXISTS NORVA_MAT.ALMOXARIFADO(CODIGO_ALMOXARIFADO NUMBER PRIMARY KEY, NOME VARCHAR2(60),"
     " ATIVO NUMBER DEFAULT 1, CODIGO_EMPRESA NUMBER);"
     "CREATE TABLE IF NOT EXISTS NORVA_MAT.FAMILIA(CODIGO_FAMILIA NUMBER PRIMARY KEY, NOME VARCHAR2(60));"
     "CREATE TABLE IF NOT EXISTS NORVA_MAT.MATERIAL(CODIGO_MATERIAL NUMBER PRIMARY KEY, NOME VARCHAR2(100),"
     " CODIGO_FAMILIA NUMBER, TIPO_MATERIAL VARCHAR2(1), LEAD_TIME NUMBER, CODIGO_ALMOXARIFADO NUMBER);"
     "CREATE TABLE IF NOT EXISTS NORVA_MAT.ESTOQUE(CODIGO_MATERIAL NUMBER NOT NULL, CODIGO_ALMOXARIFADO NUMBER NOT NULL,"
     " PRIMARY KEY(CODIGO_MATERIAL, CODIGO_ALMOXARIFADO));"
     "CREATE TABLE IF NOT EXISTS NORVA_MAT.PARAMETRO_MATERIAIS(CODIGO_EMPRESA NUMBER PRIMARY KEY, ESTOQUE_SEGURANCA NUMBER);"
     "CREATE TABLE IF NOT EXISTS NORVA_MAT.MOVIMENTO_ESTOQUE(CODIGO_MATERIAL NUMBER NOT NULL,"
     " CODIGO_ALMOXARIFADO NUMBER NOT NULL, DATA DATE NOT NULL, TIPO_MOVIMENTO VARCHAR2(1) NOT NULL"
     " CHECK (TIPO_MOVIMENTO IN ('E', 'S')), QUANTIDADE NUMBER NOT NULL);"
     // Covers the balance and issue sums of a material in a warehouse over a period.
     "CREATE INDEX IF NOT EXISTS NORVA_MAT.MOVIMENTO_ESTOQUE_MATERIAL"
     " ON MOVIMENTO_ESTOQUE(CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, DATA, TIPO_MOVIMENTO, QUANTIDADE);"
     "CREATE INDEX IF NOT EXISTS NORVA_MAT.MATERIAL_FAMILIA ON MATERIAL(CODIGO_FAMILIA);"
     // The lookups' searches by the start of a name, as typed in each case mode: as written (SQLite's
     // own LIKE uses this one), and in capitals and small letters as the translation writes Upper
     // and Lower (it gives such a LIKE a range these serve). A connection that writes MATERIAL needs
     // these functions (registerDeterministicDialectFunctions).
     "CREATE INDEX IF NOT EXISTS NORVA_MAT.MATERIAL_NOME ON MATERIAL(NOME);"
     "CREATE INDEX IF NOT EXISTS NORVA_MAT.MATERIAL_NOME_MAIUSCULAS ON MATERIAL(norva_upper(NOME));"
     "CREATE INDEX IF NOT EXISTS NORVA_MAT.MATERIAL_NOME_MINUSCULAS ON MATERIAL(norva_lower(NOME));"},
    {"NORVA_FIS", "norva_fis.db",
     "CREATE TABLE IF NOT EXISTS NORVA_FIS.EMPRESA(CODIGO_EMPRESA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(100),"
     " UF VARCHAR2(2), LOGOTIPO BLOB);"
     "CREATE TABLE IF NOT EXISTS NORVA_FIS.LANCAMENTO_CONTABIL(CODIGO_EMPRESA NUMBER, DATA DATE,"
     " DOCUMENTO VARCHAR2(60), VALOR_DEBITO NUMBER, VALOR_CREDITO NUMBER);"},
};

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
    count = int(std::size(schemas));
    return schemas;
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
        for (const SchemaFile &schema : schemas)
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
