#include "server/postgres/PostgresOracleErrors.h"

#include <QRegularExpression>

namespace server {

namespace {

struct StateCode {
    const char *sqlState; // a full SQLSTATE, or a two-character class
    const char *oracleCode;
};

// Full states first; a class entry answers for the states of its class not listed.
constexpr StateCode stateCodes[] = {
    {"42P01", "ORA-00942"}, // undefined_table
    {"3F000", "ORA-01918"}, // invalid_schema_name: user (schema) does not exist
    {"42703", "ORA-00904"}, // undefined_column
    {"42883", "ORA-00904"}, // undefined_function: Oracle calls an unknown function an invalid identifier
    {"42702", "ORA-00918"}, // ambiguous_column
    {"42803", "ORA-00979"}, // grouping_error
    {"42P07", "ORA-00955"}, // duplicate_table
    {"42710", "ORA-00955"}, // duplicate_object
    {"42601", "ORA-00900"}, // syntax_error
    {"42501", "ORA-01031"}, // insufficient_privilege
    {"23505", "ORA-00001"}, // unique_violation
    {"23502", "ORA-01400"}, // not_null_violation
    {"23514", "ORA-02290"}, // check_violation
    {"23503", "ORA-02291"}, // foreign_key_violation (a missing parent; see below for children)
    {"22012", "ORA-01476"}, // division_by_zero
    {"22P02", "ORA-01722"}, // invalid_text_representation
    {"22001", "ORA-12899"}, // string_data_right_truncation
    {"22003", "ORA-01438"}, // numeric_value_out_of_range
    {"22007", "ORA-01861"}, // invalid_datetime_format
    {"22008", "ORA-01839"}, // datetime_field_overflow
    {"21000", "ORA-01427"}, // cardinality_violation: a single-row subquery gave more rows
    {"40P01", "ORA-00060"}, // deadlock_detected
    {"55P03", "ORA-00054"}, // lock_not_available
    {"53100", "ORA-01653"}, // disk_full: Oracle cannot extend the table
    {"25006", "ORA-16000"}, // read_only_sql_transaction: a hot standby takes no writes
    {"57014", "ORA-01013"}, // query_canceled
    {"57P01", "ORA-03113"}, // admin_shutdown: the server ended the session
    {"57P02", "ORA-03113"}, // crash_shutdown
    {"57P03", "ORA-01033"}, // cannot_connect_now
    {"08003", "ORA-03114"}, // connection_does_not_exist
    {"08", "ORA-03113"},    // connection_exception
    {"28P01", "ORA-01017"}, // invalid_password
    {"28", "ORA-01017"},    // invalid_authorization_specification
    {"3D000", "ORA-12154"}, // invalid_catalog_name: the database does not exist
};

// Why libpq refused the server's TLS connection, in Portuguese; empty when it was not that.
QString tlsRefusal(const QString &libpqText)
{
    static const QRegularExpression otherName(QStringLiteral("server certificate for \"([^\"]*)\"(?: \\(and \\d+ other names?\\))? does not match host name \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = otherName.match(libpqText); match.hasMatch())
        return QStringLiteral("Conexão segura (TLS) recusada: o certificado do servidor foi emitido para \"%1\", não para "
                              "\"%2\", o nome do endereço.")
            .arg(match.captured(1), match.captured(2));
    if (libpqText.contains(u"does not match host name"))
        return QStringLiteral("Conexão segura (TLS) recusada: o certificado do servidor foi emitido para outro nome que não o "
                              "do endereço.");
    if (libpqText.contains(u"certificate verify failed"))
        return QStringLiteral("Conexão segura (TLS) recusada: o certificado do servidor não foi assinado por uma autoridade "
                              "certificadora em que o endereço confia (sslrootcert).");
    if (libpqText.contains(u"root certificate file") && libpqText.contains(u"does not exist"))
        return QStringLiteral("Conexão segura (TLS) recusada: o arquivo das autoridades certificadoras confiáveis "
                              "(sslrootcert) não existe.");
    if (libpqText.contains(u"server does not support SSL"))
        return QStringLiteral("Conexão segura (TLS) recusada: o servidor não aceita conexões TLS, e o endereço as exige "
                              "(sslmode).");
    return {};
}

} // namespace

QString oracleCodeForSqlState(const QString &sqlState, const QString &message)
{
    if (sqlState == u"23503" && message.startsWith(u"update or delete on table"))
        return QStringLiteral("ORA-02292"); // child records found
    for (const StateCode &entry : stateCodes) {
        if (sqlState == QLatin1String(entry.sqlState))
            return QLatin1String(entry.oracleCode);
    }
    for (const StateCode &entry : stateCodes) {
        if (qstrlen(entry.sqlState) == 2 && sqlState.startsWith(QLatin1String(entry.sqlState)))
            return QLatin1String(entry.oracleCode);
    }
    return QStringLiteral("ORA-00604");
}

QString sharedServerSessionText()
{
    return QStringLiteral("ORA-00604: A sessão do servidor PostgreSQL é compartilhada com outros clientes entre um comando "
                          "e outro: há um pooler de conexões em modo de transação (pool_mode = transaction) no caminho. "
                          "Este módulo guarda tabelas temporárias e comandos preparados na sessão; configure o pooler com "
                          "pool_mode = session.");
}

QString oracleErrorText(const QString &sqlState, const QString &message)
{
    static const QRegularExpression oracleCode(QStringLiteral("^ORA-\\d{5}:"));
    const QString text = message.trimmed();
    // The session's own prepared statements and private tables vanish or are found twice only
    // when the server session changed under it.
    if (sqlState == u"26000" || sqlState == u"42P05"
        || (sqlState == u"42P01" && (text.contains(u"norva_session") || text.contains(u"inconsistencia_contabilizacao"))))
        return sharedServerSessionText() + QStringLiteral(" (") + text + QLatin1Char(')');
    if (oracleCode.match(text).hasMatch())
        return text;
    return oracleCodeForSqlState(sqlState, text) + QStringLiteral(": ") + text;
}

QString oracleConnectErrorText(const QString &libpqMessage, bool passwordNeeded)
{
    // "…failed: FATAL:  28P01: password authentication failed…" then "LOCATION:  …" lines.
    static const QRegularExpression stateMark(QStringLiteral(":  ([0-9A-Z]{5}): "));
    QStringList lines;
    for (const QString &line : libpqMessage.split(u'\n')) {
        if (!line.startsWith(u"LOCATION:") && !line.trimmed().isEmpty())
            lines.append(line);
    }
    QString text = lines.join(u'\n').trimmed();
    const QRegularExpressionMatch mark = stateMark.match(text);
    const QString sqlState = mark.hasMatch() ? mark.captured(1) : QString();
    if (mark.hasMatch())
        text.remove(mark.capturedStart(1), mark.capturedLength(1) + 2);

    if (const QString refusal = tlsRefusal(text); !refusal.isEmpty())
        return QStringLiteral("ORA-29024: ") + refusal + u'\n' + text;

    QString code;
    if (sqlState == u"53300")
        code = QStringLiteral("ORA-00018"); // too_many_connections
    else if (!sqlState.isEmpty())
        code = oracleCodeForSqlState(sqlState, text);
    else if (passwordNeeded) // the server asked for a password and none was found
        code = QStringLiteral("ORA-01017");
    else if (text == u"timeout expired" || text.endsWith(u"timeout expired"))
        code = QStringLiteral("ORA-12170");
    else if (text.contains(u"could not translate host name"))
        code = QStringLiteral("ORA-12154");
    else if (text.contains(u"session is read-only") || text.contains(u"hot standby mode") || text.contains(u"is in recovery"))
        code = QStringLiteral("ORA-16000"); // a server answered, of another kind than target_session_attrs asks
    else
        code = QStringLiteral("ORA-12541"); // nothing answered at the address
    return code + QStringLiteral(": ") + text;
}

db::PostgresErrorTexts postgresOracleWording()
{
    return {oracleErrorText, oracleConnectErrorText};
}

} // namespace server
