#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Export.h"
#include "platform/db/postgres/PostgresSession.h"
#include "platform/db/postgres/PostgresValues.h"

#include <QByteArray>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// A statement of a PostgreSQL session. A query (SELECT, WITH, VALUES, TABLE) first runs whole when
// its result is short (at most firstRowSet rows); a longer one runs in a cursor and its rows arrive
// in row sets as step() reaches them; any other statement runs on its own and
// reports the rows it changed. Binding after a run starts the statement afresh on the next step.
// Column names are reported as the Oracle server does: in upper case, unless the statement
// wrote the name in double quotes (then as written). Binding a name the statement does not hold throws
// ORA-01036; running with a parameter left unbound throws ORA-01008. The server sees the text
// first when its columns are asked for or it runs (it needs the bound values' types to read it),
// so a fault in the text is reported there rather than by Connection::prepare.
class NORVA_DB_EXPORT PostgresStatement : public Statement {
public:
    PostgresStatement(std::weak_ptr<PostgresSession> session, const QString &sql);
    ~PostgresStatement() override;

    void bind(const QString &name, const Variant &value) override;
    bool step() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    Variant::Kind columnKind(int column) const override;
    Variant value(int column) const override;
    int rowsAffected() const override { return changes; }

    // Runs statements of one session (the first's; others, and nullptr, are skipped) that are
    // queries, bound and not yet run, in one pipeline (PostgresSession::runShortTogether).
    // Afterwards each one's step() gives its rows, or throws its failure, as it would have run
    // alone; one left to run alone (a long result needs a cursor) runs at its first step as always.
    // Fewer than two such queries run alone too. Never throws.
    static void startTogether(const std::vector<PostgresStatement *> &statements);

    // Rows received from the server in the current run so far (a row set ahead of step()).
    int rowsFetched() const { return received; }

    // Rows asked for by the first fetch of a query and by each fetch after it.
    static constexpr int firstRowSet = 100;
    static constexpr int laterRowSet = 1000;

private:
    // The session, held for the call; throws db::Error ("ORA-03114: …", code "08003") once the
    // connection that owns it is gone.
    std::shared_ptr<PostgresSession> liveSession() const;
    void describe() const;
    // Runs request; when the server cannot tell an untyped parameter's type, binds untyped
    // parameters as text from then on and runs it again.
    PostgresResult retryingUntyped(const std::function<PostgresResult()> &request) const;
    void takeColumns(const pg_result *result) const;
    void start();
    // Takes what a run with others gave: its rows (the run has started), its failure (thrown by
    // the next step), or nothing (the next step runs the statement alone).
    void startWith(PostgresShortRun outcome);
    void finish();
    bool isQuery() const;
    void checkColumn(int column) const;

    std::weak_ptr<PostgresSession> session; // owned by the connection: a statement never keeps it alive
    QByteArray text;                         // with "$n" for the parameters
    QStringList names;                       // of "$n" at n - 1, folded to upper case
    QStringList quotedNames;                 // identifiers the text writes in double quotes
    mutable std::vector<PostgresBinding> bindings; // by parameter number
    std::vector<bool> bound;
    mutable bool described = false;
    mutable QStringList columnNames;
    mutable std::vector<Variant::Kind> columnKinds;
    PostgresResult rows;
    QByteArray cursor;  // while a cursor is open
    int row = -1;       // in rows
    int received = 0;
    int changes = 0;
    bool running = false;
    bool finished = false;
    std::exception_ptr failure; // of a run started with others, for the next step to throw
};

} // namespace db
