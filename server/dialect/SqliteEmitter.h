#pragma once
#include "server/dialect/Emitter.h"

namespace server {

// Writes statements for the embedded server (SQLite with the dialect's functions registered):
// dotted routine names flattened, Oracle's comparisons and divisions through helper functions,
// CONNECT BY as a recursive row source.
class SqliteEmitter : public Emitter {
public:
    using Emitter::Emitter;

    EmittedText writeStep(const Node &node) override;

protected:
    QString functionText(const DialectFunction &function) const override;
    QString routineText(const ServerRoutine &routine) const override;
    QString sessionTableText(const QString &sharedName) const override;
    void writeNullSafeEquality(const EmittedText &value, const EmittedText &search, EmittedText &out) override;
    void writeConcatenation(const Node &node, EmittedText &out) override;
    void writeSubquery(const Node &node, EmittedText &out) override;
    void writeDialectWord(const Node &node, EmittedText &out) override;
    void writeRowId(const Node &node, EmittedText &out) override;
    void writeDual(const Node &node, EmittedText &out) override;
    void writeLevels(const Node &node, EmittedText &out) override;
    void writeRowLimit(const Node &node, EmittedText &out) override;
    void writeNothing(EmittedText &out) override;
    void writeBoundsFilter(const Node &node, EmittedText &out) override;
    void writePrefixSearch(const Node &node, EmittedText &out) override;
};

} // namespace server
