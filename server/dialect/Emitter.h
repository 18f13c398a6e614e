#pragma once
#include "server/dialect/DialectTarget.h"
#include "server/dialect/SyntaxTree.h"
#include "server/dialect/Translation.h"

#include <QList>
#include <QString>
#include <memory>

namespace server {

// Text written by an emitter: plain text, with the value filters it met kept apart as segments.
class EmittedText {
public:
    void append(const QString &text);
    void append(const EmittedText &other);
    // The tokens of range, as written.
    void append(const TokenReader &reader, TokenRange range);
    void appendFilter(const QString &asWritten, const ValueFilter &filter);
    // The whole text, each filter in its form that fits any value.
    QString text() const;
    bool hasFilters() const { return !parts.isEmpty(); }
    // The text as segments: the plain text before, between and after the filters, and the filters.
    QList<TextSegment> segments() const;

private:
    // The segments up to the last filter (empty while none was met), then the plain text after it:
    // a text without filters, which nearly every one is, is one string.
    QList<TextSegment> parts;
    QString tail;
};

// Writes a statement's tree as one target's text. What every target writes alike (tokens as
// written, the fixed text of shared rewritings, calls by the names the function and routine
// tables give) is written here; each target's emitter writes the node kinds it has syntax of its
// own for.
class Emitter {
public:
    explicit Emitter(const TokenReader &reader) : reader(reader) {}
    virtual ~Emitter() = default;

    // The text of node and everything under it.
    EmittedText write(const Node &node);
    // A block's step as a statement of its own.
    virtual EmittedText writeStep(const Node &node) = 0;

protected:
    const TokenReader &reader;

    void write(const Node &node, EmittedText &out);
    // Each child's text, in order.
    QList<EmittedText> writeEach(const std::vector<Node> &nodes);
    // The texts joined by ",".
    static EmittedText joined(const QList<EmittedText> &parts);
    // function(arguments), the arguments separated by ",".
    void writeCallOf(const QString &function, const std::vector<Node> &arguments, EmittedText &out);

    virtual QString functionText(const DialectFunction &function) const = 0;
    virtual QString routineText(const ServerRoutine &routine) const = 0;
    virtual QString sessionTableText(const QString &sharedName) const = 0;

    virtual void writeCall(const Node &node, EmittedText &out);
    // A server routine's call inside an expression: by the name the routine table gives.
    virtual void writeRoutineCall(const Node &node, EmittedText &out);
    // DECODE as a CASE whose conditions compare the first argument with each search value as
    // Oracle does (null equals null); each target writes that comparison.
    void writeDecode(const QList<EmittedText> &arguments, EmittedText &out);
    virtual void writeNullSafeEquality(const EmittedText &value, const EmittedText &search, EmittedText &out) = 0;
    virtual void writeConcatenation(const Node &node, EmittedText &out) = 0;
    virtual void writeSubquery(const Node &node, EmittedText &out) = 0;
    virtual void writeDialectWord(const Node &node, EmittedText &out) = 0;
    virtual void writeRowId(const Node &node, EmittedText &out) = 0;
    virtual void writeDual(const Node &node, EmittedText &out) = 0;
    virtual void writeLevels(const Node &node, EmittedText &out) = 0;
    virtual void writeRowLimit(const Node &node, EmittedText &out) = 0;
    virtual void writeNothing(EmittedText &out) = 0;
    // Node kinds only some targets read statements into; the others never meet them.
    virtual void writeBoundsFilter(const Node &node, EmittedText &out);
    virtual void writeValueFilter(const Node &node, EmittedText &out);
    virtual void writePrefixSearch(const Node &node, EmittedText &out);
};

// The emitter of target, over the tokens reader holds.
std::unique_ptr<Emitter> makeEmitter(DialectTarget target, const TokenReader &reader);

} // namespace server
