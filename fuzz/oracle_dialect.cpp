// The Oracle dialect translator of the embedded server: any text either translates or is refused
// with the server's error (db::Error); nothing else may escape, and the translation is pure.
// The PostgreSQL translation's value filters are kept apart from its text.
#include "FuzzTarget.h"

#include "platform/db/Error.h"
#include "server/dialect/OracleDialect.h"

namespace {

bool sameTranslation(const server::Translation &first, const server::Translation &second)
{
    return first.kind == second.kind && first.statements == second.statements && first.dateColumns == second.dateColumns
           && first.quotedNames == second.quotedNames && first.role == second.role
           && first.rolePassword == second.rolePassword;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzzText(data, size);
    try {
        const server::Translation translation = server::translateOracle(sql);
        require(!translation.statements.isEmpty() || translation.kind != server::Translation::Kind::Statement,
                "a translated statement has SQLite text");
        require(sameTranslation(translation, server::translateOracle(sql)), "the same text translates the same way");
        for (const QString &name : translation.dateColumns)
            server::resultColumnName(name, translation);
    } catch (const db::Error &) {
        // Refused with the server's message: the expected answer to text that is no statement.
    }
    // The PostgreSQL text keeps its value filters apart: their forms that fit any value, with the
    // plain text around them, are the statement as translated.
    // Only a DECODE makes a value filter: other texts skip the second translation.
    if (!sql.contains(QLatin1String("DECODE"), Qt::CaseInsensitive))
        return 0;
    const server::Translation postgres = server::translate(sql, server::DialectTarget::Postgres);
    if (!postgres.segments.isEmpty()) {
        QString whole;
        for (const server::TextSegment &segment : postgres.segments)
            whole += segment.text;
        require(postgres.statements.size() == 1 && whole == postgres.statements.front(),
                "the segments of a statement with value filters make its text");
    }
    return 0;
}
