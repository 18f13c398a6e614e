/*
 * Runs one COPY on a connection and writes rows in the text form it takes. Once the server has
 * accepted the start, chunks go out until the producer is done or a send fails; the copy is then
 * ended and its results read, after an exception too, so that the connection leaves copy mode.
 */
#include "platform/db/postgres/PostgresCopyWriter.h"

#include "platform/db/postgres/PostgresHandles.h"
#include "platform/db/postgres/PostgresValues.h"

#include <libpq-fe.h>

namespace db {

PostgresResult copyRowsIn(pg_conn *connection, const QByteArray &copySql,
                          const std::function<bool(QByteArray &buffer)> &nextChunk)
{
    PostgresResult started(PQexec(connection, copySql.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        return started;
    QByteArray buffer;
    try {
        bool more = true;
        while (more) {
            buffer.clear();
            more = nextChunk(buffer);
            // Sending comes before more is tested, because the last chunk can arrive together with
            // false.
            if (!buffer.isEmpty() && PQputCopyData(connection, buffer.constData(), int(buffer.size())) != 1)
                break; // the connection failed: the copy's end below reports it
        }
    } catch (...) {
        // A non-null text makes the server fail the copy. That failure is expected, so its result
        // is read only to finish the command and then dropped.
        PQputCopyEnd(connection, "copy cancelled by the client");
        commandResult(connection);
        throw;
    }
    PQputCopyEnd(connection, nullptr);
    return commandResult(connection);
}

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
            // Added without escaping, which relies on the binding's text holding no tab, line
            // break or backslash.
            buffer += postgresBinding(value).data;
            break;
        case Variant::Kind::Bytes:
            // Writes two backslashes and an x; COPY reads the pair as one, leaving bytea's \x
            // prefix. The bytes 01 FF go out as \\x01ff.
            buffer += "\\\\x";
            buffer += value.toBytes().toHex();
            break;
        case Variant::Kind::Text:
            // Working byte by byte cannot split a character, since the bytes of a multi-byte UTF-8
            // character are never ASCII. A text that is itself \N goes out as \\N and so is not
            // read as null.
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
