/*
 * Drains a statement into memory and replays it through the same Statement interface. readAll()
 * records the column names and kinds after the first step, so that even an empty result keeps its
 * shape.
 */
#include "platform/db/RowBuffer.h"

#include "platform/db/Error.h"

namespace db {

std::unique_ptr<RowBuffer> RowBuffer::readAll(Statement &statement)
{
    auto buffer = std::make_unique<RowBuffer>();
    bool shaped = false;
    for (;;) {
        const bool hasRow = statement.step();
        if (!shaped) {
            // The shape of the result is known once the statement has run.
            shaped = true;
            for (int column = 0; column < statement.columnCount(); ++column) {
                buffer->names.push_back(statement.columnName(column));
                buffer->kinds.push_back(statement.columnKind(column));
            }
        }
        if (!hasRow)
            break;
        for (int column = 0; column < int(buffer->names.size()); ++column)
            buffer->cells.push_back(statement.value(column));
        ++buffer->rows;
    }
    return buffer;
}

void RowBuffer::bind(const QString &name, const Variant &)
{
    throw Error(QStringLiteral("O resultado já foi lido: não há parâmetro '%1' a ligar").arg(name));
}

// current starts at -1 and stops at rows: with 2 rows the calls give 0, 1, then 2 and false from
// then on. value() may be called only after a true result.
bool RowBuffer::step()
{
    if (current < rows)
        ++current;
    return current < rows;
}

} // namespace db
