/*
 * Owns one libpq connection and runs the driver's statements, cursors and copies over it. Commands
 * normally pass through request(), which can guard them with a savepoint and hands failures to
 * fail(), where lastSqlState is set and the db::Error thrown. Cursors opened outside a transaction
 * share one that the session begins itself; it is committed before direct statements and copies,
 * and its WITH HOLD cursors live on. Short queries skip cursors and use cached prepared
 * statements. The records of cursors and prepared names must change in step with the server, or
 * later calls would name things it no longer has.
 */
#include "platform/db/PostgresSession.h"

#include "platform/db/Error.h"
#include "platform/db/PostgresErrors.h"

#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <utility>

namespace db {

void PostgresResultRelease::operator()(pg_result *result) const
{
    PQclear(result);
}

namespace {

void ignoreNotice(void *, const char *) {}

QString folded(const QString &name)
{
    // PostgreSQL folds unquoted names to lower case and Oracle to upper case, so "scott" becomes
    // "SCOTT"; a mixed-case name such as "Scott" is kept as it is.
    return name == name.toLower() ? name.toUpper() : name;
}

bool succeeded(const PGresult *result)
{
    // libpq reports a null result as a fatal error, so a request that produced no result at all
    // counts as failed here too.
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// The parallel arrays libpq expects for bound parameters. The value pointers borrow the bindings'
// bytes, so the bindings must outlive this object and stay unchanged while it is used.
struct ParameterArrays {
    std::vector<Oid> types;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit ParameterArrays(const std::vector<PostgresBinding> &parameters)
    {
        for (const PostgresBinding &parameter : parameters) {
            types.push_back(parameter.typeOid);
            // libpq reads a null pointer as SQL NULL; an empty value still has a valid pointer and
            // so stays distinct from it.
            values.push_back(parameter.null ? nullptr : parameter.data.constData());
            lengths.push_back(int(parameter.data.size()));
            formats.push_back(parameter.binary ? 1 : 0);
        }
    }
    int count() const { return int(types.size()); }
};

} // namespace

PostgresSession::PostgresSession(const PostgresAddress &address, const QString &user, const QString &password)
{
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toUtf8());
        }
    };
    add("host", address.host);
    add("port", address.port ? QString::number(address.port) : QString());
    add("user", user.isEmpty() ? address.user : user);
    add("dbname", address.database);
    add("application_name", QStringLiteral("norva"));
    // libpq lets the last of a repeated keyword win, so options may override the entries added
    // above, while the password argument (when not empty) and the client encoding, added below,
    // override the options.
    for (const auto &[key, value] : address.options) {
        // libpq's non-blocking connect does not enforce connect_timeout itself, so the value is
        // also kept for awaitConnection(). Zero or a non-number leaves the session's default.
        if (key == u"connect_timeout" && value.toInt() > 0)
            timeoutSeconds = value.toInt();
        keys.push_back(key.toUtf8());
        values.push_back(value.toUtf8());
    }
    add("password", password);
    add("client_encoding", QStringLiteral("UTF8"));
    // Pointers are taken only once both lists are complete, and a null entry ends each array as
    // libpq requires.
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (size_t index = 0; index < keys.size(); ++index) {
        keyPointers.push_back(keys[index].constData());
        valuePointers.push_back(values[index].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    connection = PQconnectStartParams(keyPointers.data(), valuePointers.data(), 0);
    // libpq made its own copies during the start call, so wiping these buffers does not disturb
    // the connection attempt still under way.
    for (size_t index = 0; index < keys.size(); ++index) {
        if (keys[index] == "password")
            values[index].fill('\0'); // no copy of the password stays in memory longer than needed
    }
    if (!connection)
        throw Error(QStringLiteral("ORA-12154: out of memory"));
    // The server's failures then carry their SQLSTATE, whatever language the server speaks.
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    const QString failure = awaitConnection(false);
    if (!failure.isEmpty()) {
        // Must be asked before PQfinish frees the connection. The destructor does not run when a
        // constructor throws, so the connection has to be released here.
        const bool passwordNeeded = PQconnectionNeedsPassword(connection) != 0;
        PQfinish(connection);
        connection = nullptr;
        throw Error(oracleConnectErrorText(failure, passwordNeeded));
    }
    prepareSession();
}

// Sets up a fresh server session, after the first connection and after every reconnection, because
// SET values end with the session they were made in. The short error form returns here: the
// verbose one is only wanted while connecting.
void PostgresSession::prepareSession()
{
    PQsetErrorVerbosity(connection, PQERRORS_DEFAULT);
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    // Dates in the one form the driver reads back, whatever the server's default.
    run("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET bytea_output = hex");
    const PostgresResult who = run("SELECT session_user");
    sessionUser = folded(QString::fromUtf8(PQgetvalue(who.get(), 0, 0)));
}

bool PostgresSession::connected() const
{
    return connection && PQstatus(connection) == CONNECTION_OK;
}

// Reuses the same libpq connection object with its original parameters. A failed attempt leaves
// that object in place, so the call can be repeated.
void PostgresSession::reconnect()
{
    if (!connection)
        throw Error(QStringLiteral("ORA-03114: not connected to ORACLE"));
    // The new server session knows none of the old cursors, prepared statements or transactions,
    // so their records go before the attempt. The list of long queries stays, since it describes
    // statement texts and not server state.
    cursorTransaction = false;
    liveCursors.clear();
    transactionCursors.clear();
    preparedQueries.clear();
    lastSqlState.clear();
    if (!PQresetStart(connection))
        throw Error(QStringLiteral("ORA-03114: not connected to ORACLE"));
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    const QString failure = awaitConnection(true);
    if (!failure.isEmpty())
        throw Error(QStringLiteral("ORA-03114: not connected to ORACLE\n") + oracleConnectErrorText(failure, false));
    prepareSession();
}

// Drives libpq's non-blocking connect or reset to its end and returns the failure text, empty on
// success. One deadline covers all steps, so a server that answers slowly at each step cannot
// stretch the total wait.
QString PostgresSession::awaitConnection(bool resetting)
{
    QDeadlineTimer deadline(std::chrono::seconds{timeoutSeconds});
    // libpq asks callers to behave, before the first poll call, as if it had just returned
    // PGRES_POLLING_WRITING.
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        // The socket is asked for on every round because libpq may open another one, for example
        // when it moves on to the host's next address.
        pollfd socket{PQsocket(connection), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // Clamped at 0 because a negative timeout would make poll wait without end.
        const int ready = ::poll(&socket, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        // A signal interrupted the wait; the next round goes on with the time that remains.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return QStringLiteral("timeout expired");
        polling = resetting ? PQresetPoll(connection) : PQconnectPoll(connection);
    }
    if (PQstatus(connection) == CONNECTION_OK)
        return {};
    return QString::fromUtf8(PQerrorMessage(connection));
}

PostgresSession::~PostgresSession()
{
    PQfinish(connection);
}

void PostgresSession::checkConnected()
{
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // Cleared so that a caller reading the state after this error does not see that of an
        // earlier failure.
        lastSqlState.clear();
        throw Error(QStringLiteral("ORA-03114: not connected to ORACLE"));
    }
}

// Takes ownership of the failed result, which may be null, records its SQLSTATE and always throws.
// The two field pointers point into the result, so it must live until the texts have been copied.
void PostgresSession::fail(pg_result *failed)
{
    const PostgresResult result(failed);
    const char *state = failed ? PQresultErrorField(failed, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = failed ? PQresultErrorField(failed, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    lastSqlState = state ? QString::fromLatin1(state) : QString();
    QString text;
    // A lost connection is reported with ORA-03113 at the front whatever the server's last words
    // were, unless they already map to ORA-03113 or ORA-03114. The cursors ended with the server
    // session, so their records are dropped.
    if (PQstatus(connection) != CONNECTION_OK) {
        text = state ? oracleErrorText(lastSqlState, QString::fromUtf8(primary))
                     : QStringLiteral("ORA-03113: end-of-file on communication channel (%1)")
                           .arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
        if (!text.startsWith(u"ORA-03113") && !text.startsWith(u"ORA-03114"))
            text = QStringLiteral("ORA-03113: end-of-file on communication channel\n") + text;
        cursorTransaction = false;
        liveCursors.clear();
        transactionCursors.clear();
        throw Error(text);
    }
    text = primary ? oracleErrorText(lastSqlState, QString::fromUtf8(primary))
                   : QStringLiteral("ORA-00604: %1").arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    if (cursorTransaction && PQtransactionStatus(connection) == PQTRANS_INERROR) {
        // The transaction of the cursors failed: end it; its cursors are gone with it.
        PQclear(PQexec(connection, "ROLLBACK"));
        cursorTransaction = false;
        // Only cursors declared in the failed transaction are lost; those held over from an
        // earlier commit can still be read.
        liveCursors -= transactionCursors;
        transactionCursors.clear();
    }
    throw Error(text);
}

// Runs one command and returns its result or throws. With guard, a savepoint limits a failure to
// this command, so the other cursors of the open transaction survive it. Guarding needs an open
// transaction, as SAVEPOINT fails outside one.
PostgresResult PostgresSession::request(const std::function<pg_result *()> &send, bool guard)
{
    checkConnected();
    if (guard) {
        PostgresResult savepoint(PQexec(connection, "SAVEPOINT norva_request"));
        if (!succeeded(savepoint.get()))
            fail(savepoint.release());
    }
    PostgresResult result(send());
    if (!succeeded(result.get())) {
        // Rolling back before fail() takes the transaction out of its error state; otherwise
        // fail() would see PQTRANS_INERROR and roll back the whole cursor transaction.
        if (guard && PQstatus(connection) == CONNECTION_OK)
            PQclear(PQexec(connection, "ROLLBACK TO SAVEPOINT norva_request; RELEASE SAVEPOINT norva_request"));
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
    return request([&] { return PQexec(connection, sql); }, false);
}

// Ends the transaction begun for cursors. WITH HOLD makes the server store their remaining rows at
// COMMIT, so the cursors stay in liveCursors and can still be fetched from.
void PostgresSession::commitCursorTransaction()
{
    if (!cursorTransaction)
        return;
    // Both records are reset before the COMMIT, so fail() no longer treats this as a cursor
    // transaction; the handler below removes the cursors itself.
    cursorTransaction = false;
    const QSet<QByteArray> declared = std::exchange(transactionCursors, {});
    try {
        run("COMMIT");
    } catch (const Error &) {
        liveCursors -= declared; // a commit that fails ends the transaction and its cursors
        throw;
    }
}

bool PostgresSession::othersInTransaction(const QByteArray &cursor) const
{
    if (!cursorTransaction)
        return false;
    // Leaves the given cursor out of the count: with two cursors open, asking for one of them
    // gives 2 > 1, true; with that one alone, 1 > 1, false. An empty name matches none, so every
    // cursor counts.
    return transactionCursors.size() > (transactionCursors.contains(cursor) ? 1 : 0);
}

PostgresResult PostgresSession::runDirect(const QByteArray &sql, const std::vector<PostgresBinding> &parameters)
{
    checkConnected();
    // Committing first keeps the statement out of the cursors' transaction, where a later rollback
    // would undo its work as well.
    commitCursorTransaction();
    const ParameterArrays arrays(parameters);
    return request([&] {
        return PQexecParams(connection, sql.constData(), arrays.count(), arrays.types.data(), arrays.values.data(),
                            arrays.lengths.data(), arrays.formats.data(), 0);
    }, false);
}

// Asks the server for a statement's parameters and columns without running it. The unnamed
// prepared statement is used, which the next unnamed one replaces, so nothing has to be
// deallocated.
PostgresResult PostgresSession::describe(const QByteArray &sql, const std::vector<unsigned int> &types)
{
    return request([&] {
        PGresult *prepared = PQprepare(connection, "", sql.constData(), int(types.size()),
                                       reinterpret_cast<const Oid *>(types.data()));
        if (!succeeded(prepared))
            return prepared;
        PQclear(prepared);
        return PQdescribePrepared(connection, "");
    }, othersInTransaction({}));
}

// Tries to deliver a query whole, without a cursor. A null result means the caller has to run it
// another way: a transaction is open, the text is known to be long or cannot be a subquery, or
// there are more than limit rows.
PostgresResult PostgresSession::runWhenShort(const QByteArray &sql, const std::vector<PostgresBinding> &parameters,
                                             int limit)
{
    checkConnected();
    if (PQtransactionStatus(connection) != PQTRANS_IDLE || longQueries.contains(sql))
        return {};
    // The query as a subquery: the server keeps its order (a sorted subquery is planned on its
    // own), its column names and types; the new line keeps a closing comment from hiding the end.
    const QByteArray limited = "SELECT * FROM (\n" + sql + "\n) norva_rows LIMIT " + QByteArray::number(limit + 1);
    const ParameterArrays arrays(parameters);
    // Prepared once per text and parameter types, so that the server parses it once a session.
    QByteArray key = limited;
    // The raw type numbers are part of the key, so the same text bound with other types gets its
    // own prepared statement.
    key.append(reinterpret_cast<const char *>(arrays.types.data()), qsizetype(arrays.types.size() * sizeof(Oid)));
    QByteArray name = preparedQueries.value(key);
    PostgresResult result;
    try {
        if (name.isEmpty()) {
            if (preparedQueries.size() >= 200) {
                run("DEALLOCATE ALL"); // a bound on the server's memory; the texts are prepared again
                preparedQueries.clear();
            }
            // The number only grows, even across a reconnection, so a new name does not collide
            // with one still prepared.
            const QByteArray fresh = "norva_query_" + QByteArray::number(++preparedNumber);
            request([&] {
                return PQprepare(connection, fresh.constData(), limited.constData(), arrays.count(), arrays.types.data());
            }, false);
            preparedQueries.insert(key, fresh);
            name = fresh;
        }
        result = request([&] {
            return PQexecPrepared(connection, name.constData(), arrays.count(), arrays.values.data(),
                                  arrays.lengths.data(), arrays.formats.data(), 0);
        }, false);
    } catch (const Error &) {
        // A statement that failed is prepared afresh next time (a table it reads may have changed
        // under it).
        forgetPrepared(key);
        // A text that cannot be a subquery (a data-changing WITH, say) runs as it always has.
        if (lastSqlState == u"42601" || lastSqlState == u"0A000")
            return {};
        throw;
    }
    // One row more than the limit was asked for: with limit 100 the server sends at most 101 rows,
    // and the 101st shows that the query is long.
    if (PQntuples(result.get()) <= limit)
        return result;
    forgetPrepared(key); // a long query is not tried short again this session
    if (longQueries.size() >= 1000)
        longQueries.clear(); // a bound on the memory; a forgotten text costs one more short try
    longQueries.insert(sql);
    return {};
}

// Drops a prepared query from the cache and the server; a key that was never stored, as after a
// failed prepare, does nothing.
void PostgresSession::forgetPrepared(const QByteArray &key)
{
    const QByteArray name = preparedQueries.take(key);
    if (name.isEmpty() || !connected())
        return;
    const QByteArray deallocate = "DEALLOCATE " + name;
    // Sent without request() and with its outcome ignored, so that lastSqlState still holds the
    // query's own failure when runWhenShort() tests it next.
    PQclear(PQexec(connection, deallocate.constData()));
}

// Declares a cursor and returns the name to fetch and close it by. Any failure of the DECLARE
// throws before the name is recorded.
QByteArray PostgresSession::openCursor(const QByteArray &sql, const std::vector<PostgresBinding> &parameters)
{
    checkConnected();
    // A transaction is begun only when none is open. Inside one begun by the caller's own
    // statements, cursorTransaction stays false, so the session never commits it on its own.
    if (PQtransactionStatus(connection) == PQTRANS_IDLE) {
        run("BEGIN");
        cursorTransaction = true;
    }
    const QByteArray name = "norva_cursor_" + QByteArray::number(++cursorNumber);
    const QByteArray declare = "DECLARE " + name + " NO SCROLL CURSOR WITH HOLD FOR " + sql;
    const ParameterArrays arrays(parameters);
    request([&] {
        return PQexecParams(connection, declare.constData(), arrays.count(), arrays.types.data(), arrays.values.data(),
                            arrays.lengths.data(), arrays.formats.data(), 0);
    }, othersInTransaction(name));
    liveCursors.insert(name);
    if (cursorTransaction)
        transactionCursors.insert(name);
    return name;
}

PostgresResult PostgresSession::fetch(const QByteArray &cursor, int count)
{
    // Only names recorded by openCursor() get past this test. For a cursor no longer live, a lost
    // connection is reported before the invalid cursor, since it is the likelier cause.
    if (!liveCursors.contains(cursor)) {
        lastSqlState.clear();
        checkConnected();
        throw Error(QStringLiteral("ORA-01001: invalid cursor"));
    }
    const QByteArray sql = "FETCH FORWARD " + QByteArray::number(count) + " FROM " + cursor;
    return request([&] { return PQexec(connection, sql.constData()); }, othersInTransaction(cursor));
}

// Forgets the cursor before asking the server, so closing twice does nothing the second time.
// Failures stay inside, which lets destructors call it.
void PostgresSession::closeCursor(const QByteArray &cursor) noexcept
{
    if (!liveCursors.remove(cursor))
        return;
    transactionCursors.remove(cursor);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return;
    try {
        const QByteArray sql = "CLOSE " + cursor;
        request([&] { return PQexec(connection, sql.constData()); }, false);
        // The last cursor of the session's own transaction ends that transaction too, so the
        // connection does not sit idle inside it.
        if (cursorTransaction && transactionCursors.isEmpty())
            commitCursorTransaction();
    } catch (...) {
        // The server has let the cursor go already; nothing is left to close.
    }
}

// Looks in the built-in table first, where Null means the type is not listed, then in the
// session's cache, and last in the server's catalogue.
Variant::Kind PostgresSession::kindOfType(unsigned int typeOid)
{
    const Variant::Kind builtIn = postgresKindOfType(typeOid);
    if (builtIn != Variant::Kind::Null)
        return builtIn;
    const auto known = catalogueKinds.constFind(typeOid);
    if (known != catalogueKinds.constEnd())
        return *known;
    Variant::Kind kind = Variant::Kind::Text;
    try {
        const QByteArray number = QByteArray::number(typeOid);
        const char *values[] = {number.constData()};
        const PostgresResult result = request([&] {
            return PQexecParams(connection, "SELECT typcategory FROM pg_catalog.pg_type WHERE oid = $1::oid", 1,
                                nullptr, values, nullptr, nullptr, 0);
        }, cursorTransaction && !transactionCursors.isEmpty());
        if (PQntuples(result.get()) == 1)
            kind = postgresKindOfCategory(PQgetvalue(result.get(), 0, 0)[0]);
    } catch (const Error &) {
        // The catalogue cannot be read: the value's text is still right.
    }
    // The Text fallback is stored as well, so a type the catalogue could not explain is not asked
    // for again.
    catalogueKinds.insert(typeOid, kind);
    return kind;
}

// Streams rows in COPY text form. nextChunk fills the buffer and returns whether to call it again;
// what it wrote is sent even when it returns false, and an empty buffer is skipped.
void PostgresSession::copyRows(const QByteArray &copySql, const std::function<bool(QByteArray &buffer)> &nextChunk)
{
    checkConnected();
    commitCursorTransaction();
    PostgresResult started(PQexec(connection, copySql.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        fail(started.release());
    // The copy's own result, then libpq's end of results.
    auto finalResult = [this] {
        // libpq accepts no new command until PQgetResult has returned null, so the results after
        // the first are read and released.
        PostgresResult result(PQgetResult(connection));
        while (PGresult *more = PQgetResult(connection))
            PQclear(more);
        return result;
    };
    QByteArray buffer;
    try {
        bool more = true;
        while (more) {
            buffer.clear();
            more = nextChunk(buffer);
            if (!buffer.isEmpty() && PQputCopyData(connection, buffer.constData(), int(buffer.size())) != 1)
                break; // the connection failed: the copy's end below reports it
        }
    } catch (...) {
        // Ending with an error text makes the server fail the COPY and discard its rows; the
        // results are then drained so the connection can be used again, and the callback's
        // exception goes on to the caller.
        PQputCopyEnd(connection, "copy cancelled by the client");
        finalResult();
        throw;
    }
    PQputCopyEnd(connection, nullptr);
    PostgresResult result = finalResult();
    if (!succeeded(result.get()))
        fail(result.release());
}

// Computes the SCRAM verifier on the client, so the password itself need not be sent to the server
// in clear.
QByteArray PostgresSession::encryptPassword(const QString &password, const QString &user)
{
    checkConnected();
    QByteArray clear = password.toUtf8();
    const QByteArray name = user.toUtf8();
    char *verifier = PQencryptPasswordConn(connection, clear.constData(), name.constData(), "scram-sha-256");
    clear.fill('\0');
    if (!verifier) {
        lastSqlState.clear();
        throw Error(QStringLiteral("ORA-00604: %1").arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed()));
    }
    // Copied first, because the verifier's memory belongs to libpq and must be released with
    // PQfreemem.
    const QByteArray result(verifier);
    PQfreemem(verifier);
    return result;
}

// Appends one row in COPY's text form: fields parted by tabs, closed by a newline. A null followed
// by the text a, tab, b is written as \N, a real tab, then a\tb.
void appendPostgresCopyRow(QByteArray &buffer, const std::vector<Variant> &row)
{
    for (size_t index = 0; index < row.size(); ++index) {
        if (index > 0)
            buffer += '\t';
        const Variant &value = row[index];
        switch (value.kind()) {
        case Variant::Kind::Null:
            buffer += "\\N";
            break;
        case Variant::Kind::Number:
        case Variant::Kind::DateTime:
            // Added without escaping, so the binding's text must hold no tab, newline or
            // backslash.
            buffer += postgresBinding(value).data;
            break;
        case Variant::Kind::Bytes:
            // COPY turns the doubled backslash into one, leaving the hex form bytea reads: bytes
            // 01 FF are written as \\x01ff and arrive as \x01ff.
            buffer += "\\\\x";
            buffer += value.toBytes().toHex();
            break;
        case Variant::Kind::Text:
            // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all
            // 0x80 or above and never match the ASCII cases.
            for (const char character : value.toString().toUtf8()) {
                switch (character) {
                case '\\':
                    buffer += "\\\\";
                    break;
                case '\t':
                    buffer += "\\t";
                    break;
                case '\n':
                    buffer += "\\n";
                    break;
                case '\r':
                    buffer += "\\r";
                    break;
                default:
                    buffer += character;
                }
            }
            break;
        }
    }
    buffer += '\n';
}

} // namespace db
