#pragma once
#include "platform/db/Export.h"
#include "platform/db/postgres/PostgresAddress.h"
#include "platform/db/postgres/PostgresCursorTransaction.h"
#include "platform/db/postgres/PostgresErrorTexts.h"
#include "platform/db/postgres/PostgresHandles.h"
#include "platform/db/postgres/PostgresLink.h"
#include "platform/db/postgres/PostgresLongQueries.h"
#include "platform/db/postgres/PostgresPreparedStatements.h"
#include "platform/db/postgres/PostgresTypeCache.h"
#include "platform/db/postgres/PostgresValues.h"
#include "platform/db/Variant.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace db {

class Error;

// A query of PostgresSession::runShortTogether: its text with "$n" parameters, and their values
// (held by the caller for the call).
struct PostgresShortQuery {
    QByteArray sql;
    const std::vector<PostgresBinding> *parameters = nullptr;
};

// What became of a query run with others: its whole result, or its failure as the session would
// have thrown it running the query alone; neither when the query must run alone (a long result,
// which needs a cursor, a text that cannot stand inside another query, a value whose type the
// server cannot tell, a link lost before its turn).
struct PostgresShortRun {
    PostgresResult rows;
    std::exception_ptr failure;
};

// One libpq session and the driver's rules for it. Statements run in autocommit, as the module's
// connections do ("every statement is committed on its own"), except that the cursors that feed
// queries their rows in row sets live in a transaction the session opens for them: it is
// committed when its last cursor closes, or before any other statement runs, so that statement
// runs on its own as always. Cursors are declared WITH HOLD, so such a commit keeps them usable
// (the server then keeps the rest of their rows). While several cursors share the transaction,
// each request for one of them runs inside a savepoint, so that one failing statement does not
// take the others' cursors with it. Every failure throws db::Error worded by the session's error
// texts (by default "ORA-nnnnn: …"), its code() the server's SQLSTATE.
class PostgresSession {
public:
    // Connects with libpq to address, as user when not empty (else the address's user), with the
    // password when not empty (else libpq's PGPASSWORD or ~/.pgpass), and prepares the server
    // session (date style, the session's user). Throws db::Error (errorTexts.connect) when the
    // server refuses or cannot be reached, or the preparation fails; the connection is closed then.
    PostgresSession(const PostgresAddress &address, const QString &user, const QString &password,
                    PostgresErrorTexts errorTexts = {});
    PostgresSession(const PostgresSession &) = delete;
    PostgresSession &operator=(const PostgresSession &) = delete;

    // The session's user as the server reports it, folded to upper case when it has no capitals
    // (an unquoted name).
    const QString &user() const { return sessionUser; }

    // True while the link to the server is up.
    bool connected() const { return link.connected(); }
    // A transaction is open that is not the cursors' own (which only reads).
    bool inCallersTransaction() const;
    // Asks the server to stop the request running, from any thread (see PostgresLink).
    void cancelRunning() const { link.cancelRunning(); }
    // After the link was lost (the server stopped or restarted): connects again with the same
    // parameters and prepares the new server session as the first. Everything the old session had
    // set or declared is gone. Throws db::Error ("ORA-03114: …", code "08003") when the server
    // still cannot be reached within the connection timeout.
    void reconnect();

    // Runs one statement with its parameters on its own (ending the cursors' transaction first).
    PostgresResult runDirect(const QByteArray &sql, const std::vector<PostgresBinding> &parameters);
    // Prepares sql as the unnamed statement with the parameter types (0: the server infers it) and
    // describes its result columns.
    PostgresResult describe(const QByteArray &sql, const std::vector<unsigned int> &types);
    // Runs the query sql with its parameters on its own and returns its rows when they are at most
    // limit, so that a short result needs neither a cursor nor its transaction: one request, and
    // none of the memory a cursor costs the server each time. Returns a null result, having
    // dropped the rows unseen, when the query gives more rows (it is then known as long for the
    // rest of the session and not tried again), when a cursor's transaction is open (the query
    // then joins it as before), or when the text cannot stand inside another query; the caller
    // then declares a cursor. Throws db::Error for the query's own failure. The limited query is
    // prepared on the server once per text and parameter types, and parsed there once a session.
    PostgresResult runWhenShort(const QByteArray &sql, const std::vector<PostgresBinding> &parameters, int limit);
    // Runs queries as runWhenShort runs each alone, but in one pipeline of the server's protocol
    // and one read-only transaction: every query is sent before the first result is read, so that
    // the round trips overlap the server's work, and the server sets up its routines once for all
    // of them; each query still reads its own snapshot. A query that fails (its own error, a
    // cancel) keeps its failure, and the ones after it go together again; one that tries to
    // change data is left to run alone. The result for a query is at the same index. Never
    // throws: a failure belongs to its query. When a cursor's transaction is open, every query is
    // left to run alone (it joins that transaction there).
    std::vector<PostgresShortRun> runShortTogether(const std::vector<PostgresShortQuery> &queries, int limit);
    // Declares a cursor over the query sql with its parameters; returns the cursor's name. Throws
    // db::Error; a query that cannot run in a cursor throws with code() "0A000".
    QByteArray openCursor(const QByteArray &sql, const std::vector<PostgresBinding> &parameters);
    // The next rows (at most count) of a cursor. Throws db::Error ("ORA-01001: invalid cursor",
    // code "34000") for a cursor that is not open.
    PostgresResult fetch(const QByteArray &cursor, int count);
    // Closes a cursor; never throws (a cursor the server already dropped is forgotten).
    void closeCursor(const QByteArray &cursor) noexcept;
    // The layer's kind of a result column's type; types that are not built in are looked up once
    // in the server's catalogue (Text when it cannot be read). Never throws.
    Variant::Kind kindOfType(unsigned int typeOid);
    // Sends rows to the server with copySql ("COPY table (columns) FROM STDIN", text format):
    // nextChunk appends the next rows' text to its buffer and returns false once none is left.
    // Runs on its own (ending the cursors' transaction first), inside the caller's transaction
    // when one is open. Throws db::Error when the server refuses a row (no row of the copy is then
    // kept); an exception from nextChunk cancels the copy and goes on.
    void copyRows(const QByteArray &copySql, const std::function<bool(QByteArray &buffer)> &nextChunk);
    // The server's verifier (SCRAM-SHA-256) of password for user, computed here so that the clear
    // password never travels in a statement text. Throws db::Error when libpq cannot compute it.
    QByteArray encryptPassword(const QString &password, const QString &user);

private:
    // Sends a request (through libpq); on failure restores the session and throws. With guard, the
    // request runs inside a savepoint that is rolled back when it fails.
    PostgresResult request(const std::function<pg_result *()> &send, bool guard);
    PostgresResult run(const char *sql);
    void prepareSession();
    // Throws the db::Error of a failed request, after ending what the failure ended (the cursors'
    // transaction, or everything when the link is gone).
    [[noreturn]] void fail(pg_result *result);
    // The db::Error of a failed request, after ending what the failure ended (as fail does).
    Error errorOf(pg_result *result);
    // runWhenShort's text for sql: its rows, at most limit + 1 of them.
    static QByteArray limitedText(const QByteArray &sql, int limit);
    // The key of a prepared statement: the limited text and its parameter types.
    static QByteArray preparedKey(const QByteArray &limited, const std::vector<unsigned int> &types);
    // The name of the statement prepared for key, preparing limited (with the parameter types) on
    // the server when the session has not yet. Throws db::Error when the server refuses it.
    QByteArray prepareOnce(const QByteArray &key, const QByteArray &limited, const std::vector<unsigned int> &types);
    // True when a failure of the limited text means the query must run as it is written.
    static bool runsAlone(const Error &error);
    void checkConnected();
    void commitCursorTransaction();
    // Drops runWhenShort's prepared statement of key on the server, if there is one; never throws.
    void forgetPrepared(const QByteArray &key);
    // The kind the server's catalogue gives typeOid; Text when it cannot be read.
    Variant::Kind catalogueKind(unsigned int typeOid);

    PostgresErrorTexts errorTexts;
    PostgresLink link;
    QString sessionUser;
    PostgresCursorTransaction cursors;
    PostgresLongQueries longQueries;         // texts seen to give more rows than runWhenShort's limit
    PostgresPreparedStatements preparedQueries; // runWhenShort's statements by text and types
    int cursorNumber = 0;
    PostgresTypeCache types;
};

} // namespace db
