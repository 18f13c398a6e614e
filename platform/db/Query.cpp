/*
 * Runs SQL against a database found by its alias and keeps the fetched rows in memory as a cursor
 * that moves both ways. open() refreshes the parameter list from the text, obtains a statement,
 * fetches the first row set and builds the fields; later movement pulls further sets through
 * fetchMore() while the statement is still held. The state, the row number and the two end flags
 * decide what a cursor call may do. Edits go through a one-row buffer that post() copies back into
 * the fetched rows.
 */
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/ParameterScanner.h"

#include <algorithm>
#include <stdexcept>

namespace db {

Query::Query() = default;

Query::Query(const QString &alias) : alias_(alias) {}

// close() runs first so that listeners still attached hear queryClosed(). The links are then
// cleared directly, because listenTo(nullptr) would call removeListener() and change the list
// during this loop.
Query::~Query()
{
    close();
    for (QueryListener *listener : listeners)
        listener->listened = nullptr;
}

// Rebuilds the list in the order distinctParameterNames() gives, copying a Param whose name still
// matches and creating one otherwise. With A and B known and a text that now names b and C, B
// keeps its value, C starts new and A is dropped. A rebuild replaces the vector, so references
// handed out earlier by paramByName() or param() end with it.
void Query::syncParams()
{
    if (lines.lines() == parsedLines)
        return;
    const QString text = lines.text();
    std::vector<Param> rebuilt;
    for (const QString &name : distinctParameterNames(text)) {
        auto kept = std::find_if(params.begin(), params.end(), [&](const Param &param) {
            return param.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        rebuilt.push_back(kept != params.end() ? *kept : Param(name));
    }
    params = std::move(rebuilt);
    parsedLines = lines.lines();
}

Param &Query::paramByName(const QString &name)
{
    syncParams();
    for (Param &param : params) {
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    }
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

int Query::paramCount()
{
    syncParams();
    return int(params.size());
}

// An index out of range, -1 included since it converts to a huge size_t, makes at() throw
// std::out_of_range rather than db::Error.
Param &Query::param(int index)
{
    syncParams();
    return params.at(size_t(index));
}

Database &Query::database()
{
    Database *found = Database::find(alias_);
    if (found == nullptr)
        throw Error(QStringLiteral("Banco de dados '%1' não encontrado").arg(alias_));
    if (!found->connected())
        found->open();
    return *found;
}

void Query::prepareAndBind(const Database &, Statement &stmt)
{
    for (const Param &param : params) {
        if (!param.bound())
            throw Error(QStringLiteral("Sem valor para o parâmetro '%1'").arg(param.name()));
        stmt.bind(param.name(), param.value());
    }
}

void Query::open()
{
    if (active())
        return;
    syncParams();
    Database &db = database();
    std::unique_ptr<Statement> prepared = statementSource ? statementSource(*this) : nullptr;
    if (!prepared) {
        prepared = db.connection().prepare(lines.text());
        prepareAndBind(db, *prepared);
    }

    // Until here the new statement is local, so a failure to find the database, prepare or bind
    // leaves the query closed with no cleanup to do.
    statement = std::move(prepared);
    columns = statement->columnCount();
    blocks.clear();
    rowCount = 0;
    // Fixed while the result is open: row positions are computed from blockRows, so a later
    // setRowsetSize() changes only how many rows a fetch asks for.
    blockRows = rowsetSize;
    fieldList.clear();
    try {
        fetchRows(rowsetSize);
    } catch (...) {
        // The column names must go along with the statement: if kept, they would make the next
        // open() skip reading the shape in fetchRows() and name its fields from the old result.
        statement.reset();
        statementColumnNames.clear();
        statementColumnKinds.clear();
        blocks.clear();
        rowCount = 0;
        columns = 0;
        throw;
    }
    for (int column = 0; column < columns; ++column) {
        // A result column keeps one kind; the first rows tell it when the driver cannot.
        Variant::Kind kind = statementColumnKinds[column];
        // Only the first row set is searched, up to the first value that is not null; a column
        // that is null throughout it keeps Kind::Null.
        if (kind == Variant::Kind::Null) {
            for (int each = 0; each < fetched() && kind == Variant::Kind::Null; ++each)
                kind = rowValue(each, column).kind();
        }
        fieldList.push_back(std::make_unique<Field>(*this, column, statementColumnNames[column], kind));
    }
    statementColumnNames.clear();
    statementColumnKinds.clear();
    currentState = State::Browse;
    openOn = &db;
    db.addQuery(this);
    row = fetched() > 0 ? 0 : -1;
    atBof = true;
    atEof = fetched() == 0;
    notify([](QueryListener &listener) { listener.queryOpened(); });
    if (afterOpen)
        afterOpen(*this);
}

// Steps to the end, discarding any rows, and only then reads the affected count. The query stays
// closed afterwards, and a failure leaves rowsAffected() at its earlier value.
void Query::execSQL()
{
    close();
    syncParams();
    Database &db = database();
    std::unique_ptr<Statement> prepared = db.connection().prepare(lines.text());
    prepareAndBind(db, *prepared);
    while (prepared->step()) {
    }
    changedRows = prepared->rowsAffected();
}

void Query::close()
{
    if (currentState == State::Inactive && !statement)
        return;
    statement.reset();
    blocks.clear();
    rowCount = 0;
    editBuffer.clear();
    fieldList.clear();
    columns = 0;
    row = -1;
    atEof = atBof = true;
    currentState = State::Inactive;
    // openOn is the database open() registered with; looking the alias up again could give another
    // one if setDatabaseName() was called in between.
    if (openOn != nullptr) {
        openOn->removeQuery(this);
        openOn = nullptr;
    }
    notify([](QueryListener &listener) { listener.queryClosed(); });
}

void Query::addListener(QueryListener *listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void Query::removeListener(QueryListener *listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void Query::notify(const std::function<void(QueryListener &)> &call)
{
    // A listener's handler may free another listener (a form freeing a grid): each is called only
    // while it still follows this query.
    const std::vector<QueryListener *> current = listeners;
    for (QueryListener *listener : current) {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            call(*listener);
    }
}

QueryListener::~QueryListener()
{
    listenTo(nullptr);
}

void QueryListener::listenTo(Query *query)
{
    if (query == listened)
        return;
    if (listened != nullptr)
        listened->removeListener(this);
    listened = query;
    if (listened != nullptr)
        listened->addListener(this);
}

// A result without columns counts as empty, even if fetchRows() has counted steps.
int Query::fetched() const
{
    return columns == 0 ? 0 : rowCount;
}

// Appends up to count rows. The end is noticed only when a step yields no row: a 20-row result
// read 20 at a time keeps its statement after the first fetch, and the next fetch drops it without
// adding anything.
void Query::fetchRows(int count)
{
    if (!statement)
        return;
    for (int fetchedNow = 0; fetchedNow < count; ++fetchedNow) {
        const bool hasRow = statement->step();
        // open() clears the name list once the fields exist, so the test on fieldList is what
        // keeps later fetches from reading the shape again.
        if (statementColumnNames.empty() && fieldList.empty()) {
            // The shape of the result is known once the statement has run.
            for (int column = 0; column < columns; ++column) {
                statementColumnNames.push_back(statement->columnName(column));
                statementColumnKinds.push_back(statement->columnKind(column));
            }
        }
        if (!hasRow) {
            statement.reset(); // every row is here: let the server statement go
            return;
        }
        if (rowCount % blockRows == 0) {
            blocks.emplace_back();
            blocks.back().reserve(size_t(blockRows) * size_t(columns));
        }
        std::vector<Variant> &block = blocks.back();
        for (int column = 0; column < columns; ++column)
            block.push_back(statement->value(column));
        ++rowCount;
    }
}

bool Query::fetchMore()
{
    if (!statement || !active())
        return false;
    const int before = fetched();
    fetchRows(rowsetSize);
    const int after = fetched();
    if (after > before)
        notify([&](QueryListener &listener) { listener.rowsFetched(before, after - 1); });
    return after > before;
}

// A pending edit is posted before row changes, since post() writes to the current row. This
// happens even when newRow is the row already current.
void Query::setRow(int newRow)
{
    if (currentState == State::Edit)
        post();
    if (newRow == row)
        return;
    row = newRow;
    notify([&](QueryListener &listener) { listener.currentRowChanged(row); });
}

void Query::first()
{
    if (!active())
        return;
    setRow(fetched() > 0 ? 0 : -1);
    atBof = true;
    atEof = fetched() == 0;
}

void Query::next()
{
    if (!active())
        return;
    // A fetch is tried only when the next row is not in memory. At the very end the cursor stays
    // on the last row and only atEof changes.
    if (row + 1 < fetched() || fetchMore()) {
        setRow(row + 1);
        atBof = false;
        atEof = false;
    } else {
        atEof = true;
    }
}

void Query::prior()
{
    if (!active())
        return;
    if (row > 0) {
        setRow(row - 1);
        atEof = false;
        atBof = false;
    } else {
        atBof = true;
    }
}

void Query::last()
{
    if (!active())
        return;
    while (fetchMore()) {
    }
    setRow(fetched() - 1);
    atEof = true;
    atBof = fetched() == 0;
}

bool Query::moveTo(int targetRow)
{
    if (!active() || targetRow < 0)
        return false;
    // Rows fetched on the way are kept even when the target turns out not to exist; the cursor
    // then stays where it was.
    while (targetRow >= fetched() && fetchMore()) {
    }
    if (targetRow >= fetched())
        return false;
    setRow(targetRow);
    atBof = atEof = false;
    return true;
}

int Query::recordCount()
{
    if (!active())
        return 0;
    while (fetchMore()) {
    }
    return fetched();
}

Field *Query::findField(const QString &name)
{
    for (auto &field : fieldList) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field &Query::fieldByName(const QString &name)
{
    Field *found = findField(name);
    if (found == nullptr)
        throw Error(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return *found;
}

const Variant &Query::rowValue(int rowIndex, int column) const
{
    if (rowIndex < 0 || rowIndex >= rowCount || column < 0 || column >= columns)
        throw std::out_of_range("Query::rowValue");
    // With blocks of 20 rows and 3 columns, row 45, column 1 is in block 2 at 5 * 3 + 1 = 16.
    return blocks[size_t(rowIndex / blockRows)][size_t(rowIndex % blockRows) * size_t(columns) + size_t(column)];
}

// Unlike rowValue(), this checks no range: the caller must pass a row already fetched.
Variant *Query::cell(int rowIndex, int column)
{
    return &blocks[size_t(rowIndex / blockRows)][size_t(rowIndex % blockRows) * size_t(columns) + size_t(column)];
}

void Query::edit()
{
    if (currentState == State::Edit)
        return;
    if (currentState != State::Browse || row < 0)
        throw Error(QStringLiteral("Não há registro para editar"));
    const Variant *first = cell(row, 0);
    // A row lies whole within one block, so its values can be copied as one run.
    editBuffer.assign(first, first + columns);
    currentState = State::Edit;
}

void Query::post()
{
    if (currentState != State::Edit)
        return;
    std::copy(editBuffer.begin(), editBuffer.end(), cell(row, 0));
    editBuffer.clear();
    currentState = State::Browse;
    // Copied because a handler may move the cursor; the listeners after it still get the row that
    // was edited.
    const int edited = row;
    notify([&](QueryListener &listener) { listener.rowEdited(edited); });
}

// The stored cells were not touched by the buffer, so there is nothing to restore and no listener
// is told.
void Query::cancel()
{
    if (currentState != State::Edit)
        return;
    editBuffer.clear();
    currentState = State::Browse;
}

} // namespace db
