#include "server/sqlite/ServerObjects.h"

#include "platform/db/Error.h"
#include "server/DateArithmetic.h"
#include "server/sqlite/DialectFunctions.h"
#include "server/dialect/RoutineTable.h"
#include "server/sqlite/Session.h"
#include "server/sqlite/SqliteValues.h"

#include <QRegularExpression>
#include <cmath>
#include <iterator>
#include <map>

namespace server {

namespace {

ServerObjects &objectsOf(sqlite3_context *context)
{
    return *static_cast<ServerObjects *>(sqlite3_user_data(context));
}

// Reads every argument as a number; on a null gives a null result, on text that is not a number
// ORA-01722. False when the function must stop.
template <int Count>
bool readNumbers(sqlite3_context *context, sqlite3_value **values, double (&result)[Count])
{
    for (int index = 0; index < Count; ++index) {
        if (isNullArgument(values[index])) {
            sqlite3_result_null(context);
            return false;
        }
        if (!numberArgument(values[index], result[index])) {
            resultInvalidNumber(context);
            return false;
        }
    }
    return true;
}

// Runs a one-value query of the routines; false (with the error set on context) when it fails.
bool singleNumber(sqlite3_context *context, sqlite3_stmt *statement, double &result)
{
    if (!statement) {
        resultError(context, QStringLiteral("ORA-00942: table or view does not exist"));
        return false;
    }
    const int code = sqlite3_step(statement);
    result = code == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0;
    const bool isNull = code == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_NULL;
    sqlite3_reset(statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        resultError(context, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))));
        return false;
    }
    if (isNull)
        result = 0;
    return true;
}

// The issues of the movements of a position from the start of one day to before another (day
// numbers at midnight); 0 when the days are the same.
bool movementIssues(sqlite3_context *context, double material, double warehouse, double from, double to, double &total)
{
    total = 0;
    if (from >= to)
        return true;
    sqlite3_stmt *statement = objectsOf(context).statement(
        "SELECT SUM(QUANTIDADE) FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = ?1 "
        "AND CODIGO_ALMOXARIFADO = ?2 AND DATA >= ?3 AND DATA < ?4 AND TIPO_MOVIMENTO = 'S'");
    if (statement) {
        sqlite3_bind_double(statement, 1, material);
        sqlite3_bind_double(statement, 2, warehouse);
        sqlite3_bind_double(statement, 3, from);
        sqlite3_bind_double(statement, 4, to);
    }
    return singleNumber(context, statement, total);
}

// Balance at the end of the day: the kept balance of the position's latest month before the
// day's month, plus the movements from that month's start to the end of the day (none when the
// day is its month's last).
void stockBalance(sqlite3_context *context, int, sqlite3_value **values)
{
    double arguments[3];
    if (!readNumbers(context, values, arguments))
        return;
    const double end = std::floor(arguments[2]) + 1; // up to the end of the day
    const double month = dates::monthStart(end);
    double balance = 0;
    QString error;
    if (!objectsOf(context).keptMonths.balanceBefore(arguments[0], arguments[1], month, balance, error)) {
        resultError(context, error);
        return;
    }
    if (month < end) {
        sqlite3_stmt *statement = objectsOf(context).statement(
            "SELECT SUM(CASE TIPO_MOVIMENTO WHEN 'E' THEN QUANTIDADE ELSE -QUANTIDADE END) "
            "FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 "
            "AND DATA >= ?3 AND DATA < ?4");
        if (statement) {
            sqlite3_bind_double(statement, 1, arguments[0]);
            sqlite3_bind_double(statement, 2, arguments[1]);
            sqlite3_bind_double(statement, 3, month);
            sqlite3_bind_double(statement, 4, end);
        }
        double movements = 0;
        if (!singleNumber(context, statement, movements))
            return;
        balance += movements;
    }
    sqlite3_result_double(context, balance);
}

// Issues from the start of the first day to the end of the last in the company's warehouses: the
// kept issues of the whole months in between, the movements of the days before and after them.
// Summed warehouse by warehouse, in the warehouse table's order. A warehouse where the material
// has no kept month has had no movement of it (every movement's month is kept): it adds nothing.
void issues(sqlite3_context *context, int, sqlite3_value **values)
{
    double arguments[4];
    if (!readNumbers(context, values, arguments))
        return;
    const double material = arguments[0];
    const double start = std::floor(arguments[1]);
    const double end = std::floor(arguments[2]) + 1;
    double wholeStart = dates::monthStart(start);
    if (wholeStart < start)
        wholeStart = dates::addMonths(wholeStart, 1);
    double wholeEnd = dates::monthStart(end);
    if (wholeStart >= wholeEnd) // no whole month: the movements of the whole period
        wholeStart = wholeEnd = end;
    KeptMonths &kept = objectsOf(context).keptMonths;
    std::vector<double> warehouses;
    QString error;
    if (!kept.warehousesWithMonths(material, arguments[3], warehouses, error)) {
        resultError(context, error);
        return;
    }
    double total = 0;
    for (const double warehouse : warehouses) {
        double whole = 0, before = 0, after = 0;
        if (wholeStart < wholeEnd && !kept.issues(material, warehouse, wholeStart, wholeEnd, whole, error)) {
            resultError(context, error);
            return;
        }
        if (!movementIssues(context, material, warehouse, start, wholeStart, before)
            || !movementIssues(context, material, warehouse, wholeEnd, end, after))
            return;
        total += whole + before + after;
    }
    sqlite3_result_double(context, total);
}

// Sample standard deviation of the monthly issue totals from the first date's month to the last
// date's month; months without issues count as 0; 0 with fewer than two months.
void consumptionDeviation(sqlite3_context *context, int, sqlite3_value **values)
{
    double arguments[4];
    if (!readNumbers(context, values, arguments))
        return;
    // A statement asks once per row for the same material and period: compute it once.
    ServerObjects &objects = objectsOf(context);
    const std::array<double, 4> key{arguments[0], std::floor(arguments[1]), std::floor(arguments[2]), arguments[3]};
    if (const auto known = objects.deviations.find(key); known != objects.deviations.end()) {
        sqlite3_result_double(context, known->second);
        return;
    }
    const QDate first = dates::calendarDate(arguments[1]);
    const QDate last = dates::calendarDate(arguments[2]);
    const QDate start(first.year(), first.month(), 1);
    const QDate stop = QDate(last.year(), last.month(), 1).addMonths(1);
    const int months = (stop.year() - start.year()) * 12 + stop.month() - start.month();
    if (months < 2) {
        sqlite3_result_double(context, 0);
        return;
    }
    // Whole months only: the kept issues of each month and warehouse.
    sqlite3_stmt *statement = objectsOf(context).statement(
        "SELECT MES, SAIDAS FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = ?1 "
        "AND MES >= ?2 AND MES < ?3 AND (?4 = 0 OR CODIGO_ALMOXARIFADO = ?4)");
    if (!statement) {
        resultError(context, QStringLiteral("ORA-00942: table or view does not exist"));
        return;
    }
    sqlite3_bind_double(statement, 1, arguments[0]);
    sqlite3_bind_double(statement, 2, dates::dayCount(start));
    sqlite3_bind_double(statement, 3, dates::dayCount(stop));
    sqlite3_bind_double(statement, 4, arguments[3]);
    std::vector<double> totals(size_t(months), 0.0);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const dates::CalendarDay day = dates::calendarDay(sqlite3_column_double(statement, 0));
        const int month = (day.year - start.year()) * 12 + day.month - start.month();
        if (month >= 0 && month < months)
            totals[size_t(month)] += sqlite3_column_double(statement, 1);
    }
    sqlite3_reset(statement);
    if (code != SQLITE_DONE) {
        resultError(context, QString::fromUtf8(sqlite3_errmsg(objectsOf(context).database())));
        return;
    }
    double mean = 0;
    for (double total : totals)
        mean += total;
    mean /= months;
    double squares = 0;
    for (double total : totals)
        squares += (total - mean) * (total - mean);
    const double deviation = std::sqrt(squares / (months - 1));
    objects.deviations[key] = deviation;
    sqlite3_result_double(context, deviation);
}

void companyPermission(sqlite3_context *context, int, sqlite3_value **values)
{
    double arguments[1];
    if (!readNumbers(context, values, arguments))
        return;
    ServerObjects &objects = objectsOf(context);
    sqlite3_stmt *statement = objects.statement(
        "SELECT COUNT(*) FROM NORVA.USUARIO_EMPRESA WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2");
    if (statement) {
        const QByteArray user = objects.session().user.toUtf8();
        sqlite3_bind_text(statement, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 2, arguments[0]);
    }
    double found = 0;
    if (singleNumber(context, statement, found))
        sqlite3_result_double(context, found > 0 ? 1 : 0);
}

void errorMessage(sqlite3_context *context, int, sqlite3_value **values)
{
    static const QRegularExpression code(QStringLiteral("ORA-\\d{5}"));
    static const QString general = QStringLiteral(
        "Ocorreu um erro inesperado no servidor de banco de dados.\r\n"
        "Verifique as informações técnicas e, se o erro persistir, procure o suporte.");
    const QString text = isNullArgument(values[0]) ? QString() : textArgument(values[0]);
    const QRegularExpressionMatch match = code.match(text);
    if (!match.hasMatch()) {
        // No server error: the module's own words, or a device's, are their own message.
        resultText(context, text.isEmpty() ? general : text);
        return;
    }
    sqlite3_stmt *statement = objectsOf(context).statement(
        "SELECT MENSAGEM FROM NORVA.MENSAGEM_ERRO WHERE CODIGO = ?1");
    if (!statement) {
        resultText(context, general);
        return;
    }
    const QByteArray key = match.captured().toUtf8();
    sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    QString message = general;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        message = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_reset(statement);
    resultText(context, message);
}

void currentCompany(sqlite3_context *context, int, sqlite3_value **)
{
    const Session &session = objectsOf(context).session();
    if (session.company)
        sqlite3_result_double(context, *session.company);
    else
        sqlite3_result_null(context);
}

void setCurrentCompany(sqlite3_context *context, int, sqlite3_value **values)
{
    Session &session = objectsOf(context).session();
    double company = 0;
    if (isNullArgument(values[0]))
        session.company.reset();
    else if (!numberArgument(values[0], company)) {
        resultInvalidNumber(context);
        return;
    } else
        session.company = company;
    sqlite3_result_null(context);
}

void setNlsParameters(sqlite3_context *context, int, sqlite3_value **)
{
    objectsOf(context).session().nls = NlsSettings::brazilian();
    sqlite3_result_null(context);
}

void recordInconsistencies(sqlite3_context *context, int, sqlite3_value **)
{
    // The session's own copy of the table (its private main database): no other session sees these
    // rows or clears them.
    ServerObjects &objects = objectsOf(context);
    Session &session = objects.session();
    sqlite3_stmt *statement = objects.statement(
        "INSERT INTO main.NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO "
        "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!statement) {
        resultError(context, QStringLiteral("ORA-00942: table or view does not exist"));
        return;
    }
    for (const Inconsistency &row : session.failedPosting) {
        const QByteArray texts[] = {row.key.toUtf8(), row.kind.toUtf8(), row.document.toUtf8(), row.description.toUtf8()};
        sqlite3_bind_double(statement, 1, row.company);
        sqlite3_bind_double(statement, 2, row.date);
        for (int index = 0; index < 4; ++index)
            sqlite3_bind_text(statement, 3 + index, texts[index].constData(), int(texts[index].size()), SQLITE_TRANSIENT);
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (code != SQLITE_DONE) {
            resultError(context, QString::fromUtf8(sqlite3_errmsg(objects.database())));
            return;
        }
    }
    sqlite3_result_null(context);
}

void clearInconsistencies(sqlite3_context *context, int, sqlite3_value **)
{
    ServerObjects &objects = objectsOf(context);
    sqlite3_stmt *statement = objects.statement("DELETE FROM main.NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO");
    if (statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    objects.session().failedPosting.clear();
    sqlite3_result_null(context);
}

// Posts one accounting entry (company, date, document, debit, credit). An entry whose debit and
// credit differ is refused: its inconsistency is kept for the session and the call fails with an
// error marked CTB_ONLINE.
void post(sqlite3_context *context, int, sqlite3_value **values)
{
    ServerObjects &objects = objectsOf(context);
    Session &session = objects.session();
    double company = 0, date = 0, debit = 0, credit = 0;
    if (!numberArgument(values[0], company) || !numberArgument(values[1], date)
        || !numberArgument(values[3], debit) || !numberArgument(values[4], credit)) {
        resultInvalidNumber(context);
        return;
    }
    const QString document = textArgument(values[2]);
    if (std::fabs(debit - credit) > 0.005) {
        session.failedPosting = {{company, std::floor(date), document, QStringLiteral("LANÇAMENTO CONTÁBIL"), document,
                                  QStringLiteral("Débito (%1) diferente do crédito (%2) no documento %3.")
                                      .arg(QString::number(debit, 'f', 2), QString::number(credit, 'f', 2), document)}};
        resultError(context, QStringLiteral("ORA-20100: CTB_ONLINE - Contabilização inconsistente do documento %1.").arg(document));
        return;
    }
    sqlite3_stmt *statement = objects.statement(
        "INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL (CODIGO_EMPRESA, DATA, DOCUMENTO, VALOR_DEBITO, VALOR_CREDITO) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!statement) {
        resultError(context, QStringLiteral("ORA-00942: table or view does not exist"));
        return;
    }
    const QByteArray documentText = document.toUtf8();
    sqlite3_bind_double(statement, 1, company);
    sqlite3_bind_double(statement, 2, date);
    sqlite3_bind_text(statement, 3, documentText.constData(), int(documentText.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(statement, 4, debit);
    sqlite3_bind_double(statement, 5, credit);
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (code != SQLITE_DONE) {
        resultError(context, QString::fromUtf8(sqlite3_errmsg(objects.database())));
        return;
    }
    session.failedPosting.clear();
    sqlite3_result_null(context);
}

} // namespace

ServerObjects::ServerObjects(sqlite3 *database, Session &session) : connection(database), state(session) {}

sqlite3_stmt *ServerObjects::statement(const char *sql)
{
    const QByteArray key(sql);
    auto found = statements.find(key);
    if (found == statements.end()) {
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
            sqlite3_finalize(prepared);
            return nullptr;
        }
        found = statements.emplace(key, SqliteStatementHandle(prepared)).first;
    }
    return found->second.get();
}

namespace {
// What SQLite runs for each routine of the dialect's table, by the routine's flat name.
struct Implementation {
    const char *sqliteName;
    SqliteFunction function;
};
const Implementation implementations[] = {
    {"norva_mat__estoque_atual_almoxarifado", stockBalance},
    {"norva_mat__saidas", issues},
    {"norva_mat__consumo_medio_desvio_padrao", consumptionDeviation},
    {"norva__permissao_empresa", companyPermission},
    {"norva__pkg_erro__mensagem_erro", errorMessage},
    {"norva__pkg_norva__get_empresa", currentCompany},
    {"norva__pkg_norva__set_empresa", setCurrentCompany},
    {"norva__set_nls_parameters", setNlsParameters},
    {"norva_fis__pkg_inconsistencia_contabil__grava_inconsistencia", recordInconsistencies},
    {"norva_fis__pkg_inconsistencia_contabil__zera_inconsistencia", clearInconsistencies},
    {"norva_fis__pkg_contabilizacao__contabiliza", post},
};
} // namespace

void ServerObjects::registerFunctions()
{
    int count = 0;
    const ServerRoutine *routines = serverRoutines(count);
    for (int index = 0; index < count; ++index) {
        SqliteFunction function = nullptr;
        for (const Implementation &implementation : implementations)
            if (qstrcmp(implementation.sqliteName, routines[index].sqliteName) == 0)
                function = implementation.function;
        if (!function)
            throw db::Error(QStringLiteral("ORA-01034: ORACLE not available (the server routine %1 has no implementation)")
                                .arg(QString::fromLatin1(routines[index].qualifiedName)));
        createSqliteFunction(connection, routines[index].sqliteName, routines[index].arguments, SQLITE_UTF8, this, function);
    }
}

} // namespace server
