#include "platform/db/postgres/PostgresSession.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresCopyWriter.h"
#include "platform/db/postgres/PostgresFailure.h"
#include "platform/db/postgres/PostgresPassword.h"

#include <libpq-fe.h>

namespace db {

namespace {

void ignoreNotice(void *, const char *) {}

QString folded(const QString &name)
{
    return name == name.toLower() ? name.toUpper() : name;
}

bool succeeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

struct ParameterArrays {
    std::vector<Oid> types;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit ParameterArrays(const std::vector<PostgresBinding> &parameters)
    {
        for (const PostgresBinding &parameter : parameters) {
            types.push_back(parameter.typeOid);
            values.push_back(parameter.null ? nullptr : parameter.data.constData());
            lengths.push_back(int(parameter.data.size()));
            formats.push_back(parameter.binary ? 1 : 0);
        }
    }
    int count() const { return int(types.size()); }
};

} // namespace

PostgresSession::PostgresSession(const PostgresAddress &address, const QString &user, const QString &password,
                                 PostgresErrorTexts wording)
    : errorTexts(withDefaultWording(std::move(wording))), link(address, user, password, errorTexts.connect)
{
    prepareSession(); // when it throws, the link's handle closes with the link
}

void PostgresSession::prepareSession()
{
    PQsetErrorVerbosity(link.handle(), PQERRORS_DEFAULT);
    PQsetNoticeProcessor(link.handle(), ignoreNotice, nullptr);
    // Dates in the one form the driver reads back, whatever the server's default. No JIT
    // compilation: a module's statements each read a few rows, and a plan estimated as costly (one
    // per material whose subqueries the planner reckons over a thousand rows) would spend tens of
    // milliseconds compiling what runs in one.
    run("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET bytea_output = hex; SET jit = off");
    const PostgresResult who = run("SELECT session_user");
    sessionUser = folded(QString::fromUtf8(PQgetvalue(who.get(), 0, 0)));
}

void PostgresSession::reconnect()
{
    cursors.forgetAll();
    preparedQueries.clear();
    link.reconnect();
    prepareSession();
}

void PostgresSession::checkConnected()
{
    if (!link.connected())
        throw notConnectedError();
}

void PostgresSession::fail(pg_result *failed)
{
    throw errorOf(failed);
}

Error PostgresSession::errorOf(pg_result *failed)
{
    const PostgresResult result(failed);
    const char *state = failed ? PQresultErrorField(failed, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = failed ? PQresultErrorField(failed, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    pg_conn *connection = link.handle();
    QString text;
    if (PQstatus(connection) != CONNECTION_OK) {
        text = state ? errorTexts.server(sqlState, QString::fromUtf8(primary))
                     : QStringLiteral("ORA-03113: end-of-file on communication channel (%1)")
                           .arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
        if (!text.startsWith(u"ORA-03113") && !text.startsWith(u"ORA-03114"))
            text = QStringLiteral("ORA-03113: end-of-file on communication channel\n") + text;
        cursors.forgetAll();
        return Error(text, state ? sqlState : QStringLiteral("08006"));
    }
    text = primary ? errorTexts.server(sqlState, QString::fromUtf8(primary))
                   : QStringLiteral("ORA-00604: %1").arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    if (cursors.isOpen() && PQtransactionStatus(connection) == PQTRANS_INERROR) {
        // The transaction of the cursors failed: end it; its cursors are gone with it.
        const PostgresResult rollback(PQexec(connection, "ROLLBACK"));
        cursors.rolledBack();
    }
    return Error(text, sqlState);
}

PostgresResult PostgresSession::request(const std::function<pg_result *()> &send, bool guard)
{
    checkConnected();
    pg_conn *connection = link.handle();
    if (guard) {
        PostgresResult savepoint(PQexec(connection, "SAVEPOINT norva_request"));
        if (!succeeded(savepoint.get()))
            fail(savepoint.release());
    }
    PostgresResult result(send());
    if (!succeeded(result.get())) {
        if (guard && PQstatus(connection) == CONNECTION_OK)
            const PostgresResult undo(PQexec(connection, "ROLLBACK TO SAVEPOINT norva_request; RELEASE SAVEPOINT norva_request"));
        fail(result.release());
    }
    if (guard) {
        PostgresResult release(PQexec(connection, "RELEASE SAVEPOINT norva_request"));
        if (!succeeded(release.get()))
            fail(release.release());
    }
    return result;
}

PostgresResult PostgresSession::run(const char *sql)
{
    return request([&] { return PQexec(link.handle(), sql); }, false);
}

void PostgresSession::commitCursorTransaction()
{
    if (!cursors.isOpen())
        return;
    const QSet<QByteArray> declared = cursors.committing();
    try {
        run("COMMIT");
    } catch (const Error &) {
        cursors.commitFailed(declared); // a commit that fails ends the transaction and its cursors
        throw;
    }
}

PostgresResult PostgresSession::runDirect(const QByteArray &sql, const std::vector<PostgresBinding> &parameters)
{
    checkConnected();
    commitCursorTransaction();
    const ParameterArrays arrays(parameters);
    return request([&] {
        return PQexecParams(link.handle(), sql.constData(), arrays.count(), arrays.types.data(), arrays.values.data(),
                            arrays.lengths.data(), arrays.formats.data(), 0);
    }, false);
}

PostgresResult PostgresSession::describe(const QByteArray &sql, const std::vector<unsigned int> &types)
{
    return request([&] {
        PostgresResult prepared(PQprepare(link.handle(), "", sql.constData(), int(types.size()),
                                          reinterpret_cast<const Oid *>(types.data())));
        if (!succeeded(prepared.get()))
            return prepared.release();
        return PQdescribePrepared(link.handle(), "");
    }, cursors.holdsOthersThan({}));
}

QByteArray PostgresSession::limitedText(const QByteArray &sql, int limit)
{
    // The query as a subquery: the server keeps its order (a sorted subquery is planned on its
    // own), its column names and types; the new line keeps a closing comment from hiding the end.
    return "SELECT * FROM (\n" + sql + "\n) norva_rows LIMIT " + QByteArray::number(limit + 1);
}

QByteArray PostgresSession::preparedKey(const QByteArray &limited, const std::vector<unsigned int> &types)
{
    QByteArray key = limited;
    key.append(reinterpret_cast<const char *>(types.data()), qsizetype(types.size() * sizeof(unsigned int)));
    return key;
}

QByteArray PostgresSession::prepareOnce(const QByteArray &key, const QByteArray &limited, const std::vector<unsigned int> &types)
{
    const QByteArray known = preparedQueries.find(key);
    if (!known.isEmpty())
        return known;
    if (preparedQueries.isFull()) {
        run("DEALLOCATE ALL"); // a bound on the server's memory; the texts are prepared again
        preparedQueries.clear();
    }
    const QByteArray fresh = preparedQueries.freshName();
    request([&] {
        return PQprepare(link.handle(), fresh.constData(), limited.constData(), int(types.size()),
                         reinterpret_cast<const Oid *>(types.data()));
    }, false);
    preparedQueries.add(key, fresh);
    return fresh;
}

bool PostgresSession::inCallersTransaction() const
{
    return connected() && PQtransactionStatus(link.handle()) != PQTRANS_IDLE && !cursors.isOpen();
}

bool PostgresSession::runsAlone(const Error &error)
{
    // A text that cannot be a subquery (a data-changing WITH, say) runs as it always has.
    return runsAloneAfter(postgresFailureOf(error));
}

PostgresResult PostgresSession::runWhenShort(const QByteArray &sql, const std::vector<PostgresBinding> &parameters,
                                             int limit)
{
    checkConnected();
    if (PQtransactionStatus(link.handle()) != PQTRANS_IDLE || longQueries.contains(sql))
        return {};
    const QByteArray limited = limitedText(sql, limit);
    const ParameterArrays arrays(parameters);
    // Prepared once per text and parameter types, so that the server parses it once a session.
    const QByteArray key = preparedKey(limited, arrays.types);
    PostgresResult result;
    try {
        const QByteArray name = prepareOnce(key, limited, arrays.types);
        result = request([&] {
            return PQexecPrepared(link.handle(), name.constData(), arrays.count(), arrays.values.data(),
                                  arrays.lengths.data(), arrays.formats.data(), 0);
        }, false);
    } catch (const Error &error) {
        // A statement that failed is prepared afresh next time (a table it reads may have changed
        // under it).
        forgetPrepared(key);
        if (runsAlone(error))
            return {};
        throw;
    }
    if (PQntuples(result.get()) <= limit)
        return result;
    forgetPrepared(key); // a long query is not tried short again this session
    longQueries.add(sql);
    return {};
}

std::vector<PostgresShortRun> PostgresSession::runShortTogether(const std::vector<PostgresShortQuery> &queries, int limit)
{
    std::vector<PostgresShortRun> outcomes(queries.size());
    if (!connected() || PQtransactionStatus(link.handle()) != PQTRANS_IDLE)
        return outcomes; // each runs alone, as it would have
    struct Sent {
        size_t query;
        QByteArray limited;
        QByteArray key;
        ParameterArrays arrays;
    };
    std::vector<Sent> sent;
    // Prepares a query's text (once a session); false when the query is not to be sent: its
    // failure is recorded, or it runs alone.
    const auto prepared = [&](const Sent &query) {
        try {
            prepareOnce(query.key, query.limited, query.arrays.types);
            return true;
        } catch (const Error &error) {
            forgetPrepared(query.key);
            // an untyped value is typed when run alone
            if (!runsAlone(error) && postgresFailureOf(error) != PostgresFailure::IndeterminateType)
                outcomes[query.query].failure = std::make_exception_ptr(error);
            return false;
        }
    };
    // The texts are prepared first, each once, outside the pipeline: a text the server refuses
    // fails its own runs as it would alone.
    for (size_t index = 0; index < queries.size() && connected(); ++index) {
        const PostgresShortQuery &query = queries[index];
        if (longQueries.contains(query.sql))
            continue;
        const QByteArray limited = limitedText(query.sql, limit);
        ParameterArrays arrays(*query.parameters);
        const QByteArray key = preparedKey(limited, arrays.types);
        Sent candidate{index, limited, key, std::move(arrays)};
        if (prepared(candidate))
            sent.push_back(std::move(candidate));
    }
    // A full list of prepared statements is dropped as a whole: the ones it took are prepared again.
    std::erase_if(sent, [&](const Sent &query) {
        return preparedQueries.find(query.key).isEmpty() && !(connected() && prepared(query));
    });
    if (!connected())
        return outcomes;
    if (sent.empty())
        return outcomes;
    pg_conn *connection = link.handle();
    if (PQenterPipelineMode(connection) != 1)
        return outcomes;
    // One read-only transaction holds the queries: the server's routines then set up what each
    // call needs once for all of them, not once per query. Each query still takes its own
    // snapshot (read committed), and none can change anything: one that tries fails here and runs
    // alone. A query that fails ends the transaction: the ones after it go together again.
    const auto sendText = [connection](const char *sql) {
        return PQsendQueryParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    };
    size_t sentCount = 0;
    if (sendText("BEGIN READ ONLY ISOLATION LEVEL READ COMMITTED")) {
        for (const Sent &query : sent) {
            const QByteArray name = preparedQueries.find(query.key);
            if (PQsendQueryPrepared(connection, name.constData(), query.arrays.count(), query.arrays.values.data(),
                                    query.arrays.lengths.data(), query.arrays.formats.data(), 0) != 1)
                break;
            ++sentCount;
        }
        if (sentCount == sent.size())
            sendText("COMMIT");
    }
    PQpipelineSync(connection);
    const auto nextResult = [connection] { return commandResult(connection); };
    std::vector<QByteArray> forgotten;
    size_t failedAt = sentCount; // the query whose failure ended the transaction, if any
    const PostgresResult begun = nextResult();
    for (size_t index = 0; begun && succeeded(begun.get()) && index < sentCount; ++index) {
        const Sent &query = sent[index];
        PostgresShortRun &outcome = outcomes[query.query];
        PostgresResult result = nextResult();
        if (!result || PQresultStatus(result.get()) == PGRES_PIPELINE_ABORTED)
            break; // an earlier failure ended the transaction: the rest run alone
        if (!succeeded(result.get())) {
            forgotten.push_back(query.key);
            Error error = errorOf(result.release());
            if (!connected()) {
                outcome.failure = std::make_exception_ptr(error);
                break; // the runs not read run alone, and meet the lost link there
            }
            // A change tried in the read-only transaction may be made alone.
            const PostgresFailure failure = postgresFailureOf(error);
            if (!runsAlone(error) && failure != PostgresFailure::IndeterminateType
                && failure != PostgresFailure::ReadOnlyTransaction)
                outcome.failure = std::make_exception_ptr(error);
            failedAt = index;
            break;
        }
        if (PQntuples(result.get()) > limit) {
            forgotten.push_back(query.key); // a long query is not tried short again this session
            longQueries.add(queries[query.query].sql);
        } else {
            outcome.rows = std::move(result);
        }
    }
    // The rest (the commit, results of queries skipped after a failure, the sync) is read and
    // dropped, so that the session leaves the pipeline as it entered it; a lost link ends it anyway.
    // Each command sent (BEGIN, the queries, COMMIT) gives at most a result and its end, and the
    // sync one more: twice the commands and the sync is all there can be, and the bound only keeps
    // a server that misbehaves from holding the session here.
    const int mostResults = 4 * int(sent.size()) + 8;
    for (int drained = 0; connected() && PQexitPipelineMode(connection) != 1 && drained < mostResults; ++drained) {
        const PostgresResult unread(PQgetResult(connection));
    }
    // A transaction a failure left open is rolled back, so that the next statement runs on its own:
    // once, and once more should the first ROLLBACK have met the pipeline's last result.
    constexpr int rollbackAttempts = 2;
    for (int attempt = 0; attempt < rollbackAttempts && connected() && PQtransactionStatus(connection) != PQTRANS_IDLE; ++attempt) {
        const PostgresResult rolledBack(PQexec(connection, "ROLLBACK"));
    }
    for (const QByteArray &key : forgotten)
        forgetPrepared(key);
    // The queries after a failure go together again, in a transaction of their own.
    if (failedAt + 1 < sentCount && connected()) {
        std::vector<PostgresShortQuery> rest;
        for (size_t index = failedAt + 1; index < sentCount; ++index)
            rest.push_back(queries[sent[index].query]);
        std::vector<PostgresShortRun> restOutcomes = runShortTogether(rest, limit);
        for (size_t index = failedAt + 1; index < sentCount; ++index)
            outcomes[sent[index].query] = std::move(restOutcomes[index - failedAt - 1]);
    }
    return outcomes;
}

void PostgresSession::forgetPrepared(const QByteArray &key)
{
    const QByteArray name = preparedQueries.take(key);
    if (name.isEmpty() || !connected())
        return;
    const QByteArray deallocate = "DEALLOCATE " + name;
    const PostgresResult dropped(PQexec(link.handle(), deallocate.constData()));
}

QByteArray PostgresSession::openCursor(const QByteArray &sql, const std::vector<PostgresBinding> &parameters)
{
    checkConnected();
    if (PQtransactionStatus(link.handle()) == PQTRANS_IDLE) {
        run("BEGIN");
        cursors.began();
    }
    const QByteArray name = "norva_cursor_" + QByteArray::number(++cursorNumber);
    const QByteArray declare = "DECLARE " + name + " NO SCROLL CURSOR WITH HOLD FOR " + sql;
    const ParameterArrays arrays(parameters);
    request([&] {
        return PQexecParams(link.handle(), declare.constData(), arrays.count(), arrays.types.data(),
                            arrays.values.data(), arrays.lengths.data(), arrays.formats.data(), 0);
    }, cursors.holdsOthersThan(name));
    cursors.declared(name);
    return name;
}

PostgresResult PostgresSession::fetch(const QByteArray &cursor, int count)
{
    if (!cursors.isLive(cursor)) {
        checkConnected();
        throw Error(QStringLiteral("ORA-01001: invalid cursor"), QStringLiteral("34000"));
    }
    const QByteArray sql = "FETCH FORWARD " + QByteArray::number(count) + " FROM " + cursor;
    return request([&] { return PQexec(link.handle(), sql.constData()); }, cursors.holdsOthersThan(cursor));
}

void PostgresSession::closeCursor(const QByteArray &cursor) noexcept
{
    if (!cursors.closing(cursor) || !connected())
        return;
    try {
        const QByteArray sql = "CLOSE " + cursor;
        request([&] { return PQexec(link.handle(), sql.constData()); }, false);
        if (cursors.isOpen() && cursors.isEmpty())
            commitCursorTransaction();
    } catch (...) {
        // The server has let the cursor go already; nothing is left to close.
    }
}

Variant::Kind PostgresSession::kindOfType(unsigned int typeOid)
{
    return types.kindOf(typeOid, [this](unsigned int unknown) { return catalogueKind(unknown); });
}

Variant::Kind PostgresSession::catalogueKind(unsigned int typeOid)
{
    try {
        const QByteArray number = QByteArray::number(typeOid);
        const char *values[] = {number.constData()};
        const PostgresResult result = request([&] {
            return PQexecParams(link.handle(), "SELECT typcategory FROM pg_catalog.pg_type WHERE oid = $1::oid", 1,
                                nullptr, values, nullptr, nullptr, 0);
        }, cursors.holdsOthersThan({}));
        if (PQntuples(result.get()) == 1)
            return postgresKindOfCategory(PQgetvalue(result.get(), 0, 0)[0]);
    } catch (const Error &) {
        // The catalogue cannot be read: the value's text is still right.
    }
    return Variant::Kind::Text;
}

void PostgresSession::copyRows(const QByteArray &copySql, const std::function<bool(QByteArray &buffer)> &nextChunk)
{
    checkConnected();
    commitCursorTransaction();
    PostgresResult result = copyRowsIn(link.handle(), copySql, nextChunk);
    if (!succeeded(result.get()))
        fail(result.release());
}

QByteArray PostgresSession::encryptPassword(const QString &password, const QString &user)
{
    checkConnected();
    const QByteArray verifier = postgresPasswordVerifier(link.handle(), password, user);
    if (verifier.isEmpty())
        throw Error(QStringLiteral("ORA-00604: %1").arg(QString::fromUtf8(PQerrorMessage(link.handle())).trimmed()));
    return verifier;
}

} // namespace db
