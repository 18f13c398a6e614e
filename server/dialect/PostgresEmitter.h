#pragma once
#include "server/dialect/Emitter.h"

namespace server {

// Writes statements for PostgreSQL 15 with orafce and the norva_dialect helpers: Oracle's
// comparisons in PostgreSQL's own syntax, calls that read only parameters computed once per
// statement, row sources fenced and named where PostgreSQL needs it, value filters kept apart for
// the form their bound value takes.
class PostgresEmitter : public Emitter {
public:
    using Emitter::Emitter;

    EmittedText writeStep(const Node &node) override;

protected:
    QString functionText(const DialectFunction &function) const override;
    QString routineText(const ServerRoutine &routine) const override;
    QString sessionTableText(const QString &sharedName) const override;
    void writeCall(const Node &node, EmittedText &out) override;
    void writeRoutineCall(const Node &node, EmittedText &out) override;
    void writeNullSafeEquality(const EmittedText &value, const EmittedText &search, EmittedText &out) override;
    void writeConcatenation(const Node &node, EmittedText &out) override;
    void writeSubquery(const Node &node, EmittedText &out) override;
    void writeDialectWord(const Node &node, EmittedText &out) override;
    void writeRowId(const Node &node, EmittedText &out) override;
    void writeDual(const Node &node, EmittedText &out) override;
    void writeLevels(const Node &node, EmittedText &out) override;
    void writeRowLimit(const Node &node, EmittedText &out) override;
    void writeNothing(EmittedText &out) override;
    void writeValueFilter(const Node &node, EmittedText &out) override;

private:
    void writeOwnCall(const Node &node, EmittedText &out);

    bool withinStatementConstant = false; // writing the arguments of a call computed once
};

} // namespace server
