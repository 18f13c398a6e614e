#pragma once
#include "platform/db/Export.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/StringList.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class Query;
class Statement;

// What a view of a query (a grid, a pipeline) is told. Every call comes after the change.
// A listener follows at most one query. The binding ends when either side dies, whichever goes
// first: a dying query forgets its listeners (they then follow none), and a dying listener leaves
// its query. Neither side ever reaches into the other after that, so a form may free its query
// members before the widgets bound to them, or the other way round.
class NORVA_DB_EXPORT QueryListener {
public:
    QueryListener() = default;
    QueryListener(const QueryListener &) = delete;
    QueryListener &operator=(const QueryListener &) = delete;
    // Leaves the query it follows, if any.
    virtual ~QueryListener();

    // The query this listener follows; nullptr when none, or once that query has died.
    Query *listenedQuery() const { return listened; }

    virtual void queryOpened() {}
    virtual void queryClosed() {}
    virtual void rowsFetched(int /*firstRow*/, int /*lastRow*/) {}
    virtual void rowEdited(int /*row*/) {}
    virtual void currentRowChanged(int /*row*/) {}

protected:
    // Follows query (nullptr for none) from now on and leaves the one it followed before. No
    // notification is sent for the change itself.
    void listenTo(Query *query);

private:
    friend class Query;
    Query *listened = nullptr;
};

// A statement on the database published under an alias, with named parameters and a cursor that
// fetches its rows lazily, a row set at a time, and moves both ways among what it has fetched.
// Local edits change the cursor's copy of a row and never reach the server.
class NORVA_DB_EXPORT Query {
public:
    enum class State { Inactive, Browse, Edit };

    Query();
    explicit Query(const QString &alias);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setDatabaseName(const QString &alias) { alias_ = alias; }
    const QString &databaseName() const { return alias_; }

    // The statement's lines. The parameter list follows the text: after a change, parameters
    // still named in the text keep their values.
    StringList &sql() { return lines; }
    const StringList &sql() const { return lines; }
    void setSql(const QString &text) { lines.setText(text); }

    // The parameter called name (without the colon, without regard to case). Throws db::Error
    // when the statement has no such parameter.
    Param &paramByName(const QString &name);
    int paramCount();
    Param &param(int index);

    // Rows fetched per trip to the server; at least 1.
    void setRowsetSize(int rows) { rowsetSize = rows < 1 ? 1 : rows; }

    // Runs the statement and fetches its first row set; the cursor stands on the first row. Opens
    // the database's own connection when it has none. On failure throws db::Error and stays
    // closed. Does nothing when already open.
    void open();
    // Runs a statement that returns no rows. Throws db::Error on failure.
    void execSQL();
    int rowsAffected() const { return changedRows; }
    // Ends the statement and forgets its rows and fields. Safe to call when closed.
    void close();
    bool active() const { return currentState != State::Inactive; }
    State state() const { return currentState; }

    // Runs after every successful open().
    std::function<void(Query &)> afterOpen;
    // Asked by open() before it prepares the statement: a statement already run elsewhere for this
    // query's text and current parameter values (its rows not yet stepped), or nullptr to prepare
    // it on the database as usual. An exception it throws is open()'s failure.
    std::function<std::unique_ptr<Statement>(Query &)> statementSource;

    // Cursor. eof() is true after next() from the last row or on an empty result; bof() after
    // prior() from the first row or right after open().
    void first();
    void next();
    void prior();
    void last();   // fetches every remaining row
    bool eof() const { return atEof; }
    bool bof() const { return atBof; }
    bool isEmpty() const { return fetched() == 0; }
    int recNo() const { return row; } // the current row, from 0; -1 when there is none
    // Moves to row (from 0), fetching as needed; false when the result has fewer rows.
    bool moveTo(int targetRow);
    // Every row, fetching all that remain. Only a caller that really needs the count asks for it.
    int recordCount();
    int fetched() const;
    bool fetchedAll() const { return statement == nullptr; }
    // Fetches one more row set; false when no row remained.
    bool fetchMore();

    int fieldCount() const { return int(fieldList.size()); }
    Field &field(int index) { return *fieldList[index]; }
    // The field called name without regard to case; findField gives nullptr, fieldByName throws
    // db::Error when there is none.
    Field *findField(const QString &name);
    Field &fieldByName(const QString &name);
    // The value of any fetched row without moving the cursor.
    const Variant &rowValue(int rowIndex, int column) const;

    // Local edits of the current row.
    void edit();
    void post();
    void cancel();

private:
    friend class Field;
    friend class Database;
    friend class QueryListener;
    void addListener(QueryListener *listener);
    void removeListener(QueryListener *listener);
    Database &database();
    void syncParams();
    void prepareAndBind(const Database &db, Statement &stmt);
    void fetchRows(int count);
    void setRow(int newRow);
    void notify(const std::function<void(QueryListener &)> &call);

    QString alias_;
    StringList lines;
    // The lines the parameters were last read from: while the text is not changed they are the
    // same list (shared), so that every access to a parameter does not join and compare the
    // whole text again.
    QStringList parsedLines;
    std::vector<Param> params;
    int rowsetSize = 20;

    State currentState = State::Inactive;
    Database *openOn = nullptr;
    std::unique_ptr<Statement> statement;
    std::vector<std::unique_ptr<Field>> fieldList;
    // Fetched rows, row-major, in blocks of one row set each: a block never moves once filled, so
    // fetching more never copies what was fetched before.
    std::vector<std::vector<Variant>> blocks;
    int blockRows = 20;
    int rowCount = 0;
    Variant *cell(int rowIndex, int column);
    std::vector<Variant> editBuffer;
    std::vector<QString> statementColumnNames;
    std::vector<Variant::Kind> statementColumnKinds;
    int columns = 0;
    int row = -1;
    bool atEof = true;
    bool atBof = true;
    int changedRows = 0;
    // The listeners following this query; each one's listenedQuery() is this query.
    std::vector<QueryListener *> listeners;
};

} // namespace db
