/*
 * Runs one SQL statement on a PostgreSQL session and hands its rows out one step at a time. The
 * constructor turns named parameters into numbered ones, bind() fills their values, and the first
 * step() picks the way to run: whole, through a cursor, or directly. From then on step() moves an
 * index through the row set held in memory and fetches the next set when a cursor is open, while
 * value() reads the row at that index. A joint run of several statements leaves its rows or
 * failure in the same members, so step() carries on from there without starting again. The session
 * is held weakly and locked for each use, so a statement may outlive its connection.
 */
#include "platform/db/postgres/PostgresStatement.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresFailure.h"
#include "platform/db/postgres/PostgresLink.h"
#include "platform/db/postgres/PostgresParameters.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace db {

namespace {


// The first word of a statement, past blanks, comments and opening brackets, in upper case.
QByteArray firstWord(const QByteArray &sql)
{
    // For example, "-- note\n(select 1)" gives "SELECT". Text that is nothing but blanks and
    // comments gives an empty word, which isQuery() takes as no query.
    qsizetype index = 0;
    const qsizetype size = sql.size();
    while (index < size) {
        const char letter = sql[index];
        if (letter == ' ' || letter == '\t' || letter == '\r' || letter == '\n' || letter == '(') {
            ++index;
        } else if (letter == '-' && index + 1 < size && sql[index + 1] == '-') {
            while (index < size && sql[index] != '\n')
                ++index;
        } else if (letter == '/' && index + 1 < size && sql[index + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", index + 2);
            index = end < 0 ? size : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = index;
    // The cast matters: isalpha is undefined for negative values, which the bytes of non-ASCII
    // UTF-8 letters can be where char is signed.
    while (end < size && (std::isalpha(static_cast<unsigned char>(sql[end]))))
        ++end;
    return sql.mid(index, end - index).toUpper();
}

} // namespace

PostgresStatement::PostgresStatement(std::weak_ptr<PostgresSession> session, const QString &sql)
    : session(std::move(session))
{
    const PostgresStatementText numbered = numberPostgresParameters(sql);
    text = numbered.sql.toUtf8();
    names = numbered.names;
    quotedNames = numbered.quotedNames;
    bindings.resize(size_t(names.size()));
    bound.assign(size_t(names.size()), false);
}

PostgresStatement::~PostgresStatement()
{
    finish();
}

std::shared_ptr<PostgresSession> PostgresStatement::liveSession() const
{
    std::shared_ptr<PostgresSession> live = session.lock();
    if (!live)
        throw notConnectedError();
    return live;
}

void PostgresStatement::bind(const QString &name, const Variant &value)
{
    const qsizetype index = names.indexOf(name.toUpper());
    if (index < 0)
        throw Error(QStringLiteral("ORA-01036: illegal variable name/number"));
    // A cursor still open belongs to the run with the old values. The other parameters keep their
    // values, so a rerun needs only the changed ones bound again.
    if (running)
        finish();
    running = false;
    finished = false;
    failure = nullptr;
    bindings[size_t(index)] = postgresBinding(value);
    bound[size_t(index)] = true;
}

bool PostgresStatement::isQuery() const
{
    const QByteArray word = firstWord(text);
    return word == "SELECT" || word == "WITH" || word == "VALUES" || word == "TABLE";
}

void PostgresStatement::takeColumns(const pg_result *result) const
{
    const std::shared_ptr<PostgresSession> live = liveSession();
    const int count = PQnfields(result);
    columnNames.clear();
    columnKinds.clear();
    for (int column = 0; column < count; ++column) {
        const QString name = QString::fromUtf8(PQfname(result, column));
        // The comparison is case-sensitive: for SELECT a AS "Total", b the names become Total and
        // B.
        columnNames.append(quotedNames.contains(name) ? name : name.toUpper());
        columnKinds.push_back(live->kindOfType(PQftype(result, column)));
    }
    // Set last, so that an exception above leaves the columns to be asked for again. Once set,
    // describe() sends no request.
    described = true;
}

void PostgresStatement::describe() const
{
    if (described)
        return;
    // The type list is built inside the lambda because a second attempt must see the types that
    // retryingUntyped() has changed in bindings.
    PostgresResult result = retryingUntyped([&] {
        std::vector<unsigned int> types;
        for (const PostgresBinding &binding : bindings)
            types.push_back(binding.typeOid);
        return liveSession()->describe(text, types);
    });
    takeColumns(result.get());
}

PostgresResult PostgresStatement::retryingUntyped(const std::function<PostgresResult()> &request) const
{
    try {
        return request();
    } catch (const Error &error) {
        // indeterminate_datatype: an untyped value (text or null) where nothing tells its type,
        // as in "SELECT :x" or ":x IS NULL". Text is what Oracle would take it for.
        if (postgresFailureOf(error) != PostgresFailure::IndeterminateType)
            throw;
    }
    // The change stays in bindings, so later requests of this statement start with the text type
    // until bind() replaces the value. A second failure goes to the caller.
    for (PostgresBinding &binding : bindings) {
        if (binding.typeOid == postgres_type::unknown)
            binding.typeOid = postgres_type::text;
    }
    return request();
}

void PostgresStatement::start()
{
    for (size_t index = 0; index < bound.size(); ++index) {
        if (!bound[index])
            throw Error(QStringLiteral("ORA-01008: not all variables bound (%1)").arg(names[qsizetype(index)]));
    }
    const std::shared_ptr<PostgresSession> live = liveSession();
    rows.reset();
    row = -1;
    received = 0;
    changes = 0;
    const bool query = isQuery();
    if (query) // a short result comes whole, in one request
        rows = retryingUntyped([&] { return live->runWhenShort(text, bindings, firstRowSet); });
    // No rows here means that the query must run some other way. If the cursor is refused as not
    // supported, its name stays empty and the runDirect() branch below takes over.
    if (query && !rows) {
        try {
            retryingUntyped([&] {
                cursor = live->openCursor(text, bindings);
                return PostgresResult();
            });
        } catch (const Error &error) {
            // a query a cursor cannot hold (FOR UPDATE, …) runs on its own
            if (postgresFailureOf(error) != PostgresFailure::NotSupported)
                throw;
        }
    }
    if (!rows && !cursor.isEmpty()) {
        rows = live->fetch(cursor, firstRowSet);
    } else if (!rows) {
        rows = retryingUntyped([&] { return live->runDirect(text, bindings); });
        // PQcmdTuples gives an empty string for commands that have no row count, which toInt()
        // turns into 0.
        if (!query) // a query changes nothing, whatever count the server gives for it
            changes = QByteArray(PQcmdTuples(rows.get())).toInt();
    }
    received = PQntuples(rows.get());
    // Closing the cursor does not touch rows, so the set just fetched can still be stepped
    // through.
    if (!cursor.isEmpty() && received < firstRowSet)
        finish(); // every row is here: let the cursor go now
    takeColumns(rows.get());
}

void PostgresStatement::startTogether(const std::vector<PostgresStatement *> &statements)
{
    std::shared_ptr<PostgresSession> live;
    std::vector<PostgresStatement *> taken;
    std::vector<PostgresShortQuery> queries;
    for (PostgresStatement *statement : statements) {
        if (statement == nullptr || statement->running || statement->finished || statement->failure
            || !statement->isQuery() || std::find(statement->bound.begin(), statement->bound.end(), false) != statement->bound.end())
            continue;
        // Locked directly rather than through liveSession(), which would throw when the connection
        // is gone. The first statement that qualifies decides the session for the rest.
        const std::shared_ptr<PostgresSession> own = statement->session.lock();
        if (!own || (live && own != live))
            continue;
        live = own;
        taken.push_back(statement);
        // The query points at the statement's own bindings, which must stay unchanged until
        // runShortTogether() returns.
        queries.push_back({statement->text, &statement->bindings});
    }
    if (taken.size() < 2)
        return;
    std::vector<PostgresShortRun> outcomes = live->runShortTogether(queries, firstRowSet);
    for (size_t index = 0; index < taken.size(); ++index)
        taken[index]->startWith(std::move(outcomes[index]));
}

void PostgresStatement::startWith(PostgresShortRun outcome)
{
    if (outcome.failure) {
        failure = outcome.failure;
        return;
    }
    // With neither rows nor failure the state stays as it was, so the next step() calls start().
    if (!outcome.rows)
        return;
    rows = std::move(outcome.rows);
    row = -1;
    changes = 0;
    received = PQntuples(rows.get());
    // Makes step() skip start(). With row at -1, its first increment lands on row 0.
    running = true;
    takeColumns(rows.get()); // the session is alive: this cannot throw
}

void PostgresStatement::finish()
{
    if (cursor.isEmpty())
        return;
    // When the session is gone there is nothing to close, and the name is just dropped. Nothing
    // here throws, as the destructor needs.
    if (const std::shared_ptr<PostgresSession> live = session.lock())
        live->closeCursor(cursor);
    cursor.clear();
}

bool PostgresStatement::step()
{
    if (failure) {
        finished = true;
        // The exchange clears the failure, so it is thrown once. Later steps return false until
        // bind() resets the run.
        std::rethrow_exception(std::exchange(failure, nullptr));
    }
    if (finished)
        return false;
    if (!running) {
        running = true;
        try {
            start();
        } catch (...) {
            finished = true;
            running = false;
            // start() can fail after it has opened the cursor, for instance in the first fetch.
            finish();
            throw;
        }
    }
    ++row;
    if (row < PQntuples(rows.get()))
        return true;
    // With 250 rows, the first set holds 100. The 101st step fetches the other 150 and, as that is
    // under 1000, closes the cursor. The 251st step finds no cursor and returns false.
    if (!cursor.isEmpty()) {
        try {
            rows = liveSession()->fetch(cursor, laterRowSet);
        } catch (...) {
            finished = true;
            finish();
            throw;
        }
        const int count = PQntuples(rows.get());
        received += count;
        row = 0;
        if (count < laterRowSet)
            finish();
        if (count > 0)
            return true;
    }
    finished = true;
    return false;
}

int PostgresStatement::columnCount() const
{
    // Before the first run this sends a request to the server, so even asking for the count can
    // throw.
    describe();
    return int(columnNames.size());
}

void PostgresStatement::checkColumn(int column) const
{
    describe();
    if (column < 0 || column >= columnNames.size())
        throw Error(QStringLiteral("ORA-01007: variable not in select list"));
}

QString PostgresStatement::columnName(int column) const
{
    checkColumn(column);
    return columnNames[column];
}

Variant::Kind PostgresStatement::columnKind(int column) const
{
    checkColumn(column);
    return columnKinds[size_t(column)];
}

Variant PostgresStatement::value(int column) const
{
    // A value can be read only between a step() that returned true and the end of the rows.
    if (!running || finished || !rows || row < 0 || row >= PQntuples(rows.get()))
        throw Error(QStringLiteral("ORA-01002: fetch out of sequence"));
    checkColumn(column);
    // Tested first because PQgetvalue returns an empty string for a null, which would look like
    // empty text.
    if (PQgetisnull(rows.get(), row, column))
        return Variant();
    return postgresValueFromText(PQgetvalue(rows.get(), row, column), PQgetlength(rows.get(), row, column),
                                 columnKinds[size_t(column)]);
}

} // namespace db
