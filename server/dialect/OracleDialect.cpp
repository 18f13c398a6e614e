/*
 * Takes Oracle text through tokenizing, parsing with the target's features and writing by the
 * target's emitter, and gathers the results in one Translation. The tree holds token positions and
 * not text, so the reader made first serves the parser, the emitter and the search for parameters.
 * A db::Error on the way becomes the error of an otherwise empty Translation, which
 * translateOracle turns back into an exception.
 */
#include "server/dialect/OracleDialect.h"

#include "platform/db/Error.h"
#include "server/dialect/Emitter.h"
#include "server/dialect/Parser.h"

namespace server {

namespace {

// What each target reads differently, declared once.
DialectFeatures featuresOf(DialectTarget target)
{
    // Flags not set in a branch keep the defaults of DialectFeatures.
    DialectFeatures features;
    if (target == DialectTarget::Postgres) {
        features.filtersByValue = true;
    } else {
        features.checkedDivisor = true;
        features.filtersAsBounds = true;
        features.prefixSearchRanges = true;
        features.indexedContains = true;
        features.datesInConcatenation = true;
    }
    return features;
}

// Adds the names of the parameters under node, upper case, once each, in the order of the tree
// (the order they first occur in the text written from it).
void collectParameters(const Node &node, const TokenReader &reader, QStringList &names)
{
    // Only the tokens of Text nodes are searched; other kinds are searched through their children,
    // so a parameter held just in a node's text field would be missed.
    if (node.kind == NodeKind::Text) {
        for (int index = node.range.begin; index < node.range.end; ++index) {
            const SqlToken &token = reader.tokens[index];
            if (token.kind != SqlToken::Parameter)
                continue;
            // Drops the colon and folds case, so :id and :ID are one parameter named ID.
            const QString name = token.text.mid(1).toUpper();
            if (!names.contains(name))
                names.append(name);
        }
        return;
    }
    for (const Node &child : node.children)
        collectParameters(child, reader, names);
}

Translation::Kind kindOf(ParsedStatement::Kind kind)
{
    switch (kind) {
    case ParsedStatement::Kind::Block:
        return Translation::Kind::Block;
    case ParsedStatement::Kind::SetRole:
        return Translation::Kind::SetRole;
    case ParsedStatement::Kind::Statement:
        break;
    }
    return Translation::Kind::Statement;
}

} // namespace

QStringList parameterNames(const QString &text)
{
    QStringList names;
    for (const SqlToken &token : tokenize(text)) {
        if (token.kind != SqlToken::Parameter)
            continue;
        const QString name = token.text.mid(1).toUpper();
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

Translation translate(const QString &sql, DialectTarget target)
{
    Translation translation;
    try {
        // Inside the try, so that a text the tokenizer refuses is reported like one the parser
        // refuses.
        const TokenReader reader(tokenize(sql));
        ParsedStatement parsed = parseOracle(reader, featuresOf(target));
        translation.kind = kindOf(parsed.kind);
        translation.dateColumns = std::move(parsed.dateColumns);
        translation.quotedNames = std::move(parsed.quotedNames);
        translation.role = std::move(parsed.role);
        translation.rolePassword = std::move(parsed.rolePassword);
        translation.steps = std::move(parsed.steps);
        const std::unique_ptr<Emitter> emitter = makeEmitter(target, reader);
        for (const Node &statement : parsed.statements) {
            const EmittedText text = emitter->write(statement);
            // Each turn adds one entry to statements and one to parameters, so the same index in
            // both belongs to the same statement.
            translation.statements.append(text.text());
            QStringList names;
            collectParameters(statement, reader, names);
            translation.parameters.append(names);
            // Segments are kept for a single statement only. The field holds one list, and the
            // statements of a block would overwrite each other's.
            if (text.hasFilters() && translation.kind == Translation::Kind::Statement) {
                translation.segments = text.segments();
                for (TextSegment &segment : translation.segments) {
                    if (!segment.filter) {
                        segment.parameters = parameterNames(segment.text);
                        continue;
                    }
                    // A filter has two alternative texts that may name different parameters, so
                    // each gets its own list.
                    segment.filter->keepsAllParameters = parameterNames(segment.filter->keepsAll);
                    segment.filter->keepsEqualParameters = parameterNames(segment.filter->keepsEqual);
                }
            }
        }
    } catch (const db::Error &error) {
        // Starts afresh so that no half-filled fields leave with the error.
        Translation refused;
        refused.error = error.message();
        return refused;
    }
    return translation;
}

Translation translateOracle(const QString &sql, DialectTarget target)
{
    Translation translation = translate(sql, target);
    // An empty error is the only sign of success.
    if (!translation.error.isEmpty())
        throw db::Error(translation.error);
    return translation;
}

} // namespace server
