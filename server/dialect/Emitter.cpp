/*
 * Turns a parsed statement tree into the text of one target. The public write starts an empty
 * EmittedText and hands it to the recursive one, which appends node after node in tree order and
 * leaves the kinds with target-specific syntax to virtual methods. EmittedText gathers plain text
 * in tail and moves it to parts only when a value filter arrives, so a caller can ask for one
 * string or for segments. Token ranges are looked up through the reader given to makeEmitter,
 * which must outlive the emitter because only a reference is kept.
 */
#include "server/dialect/Emitter.h"

#include "server/dialect/PostgresEmitter.h"
#include "server/dialect/SqliteEmitter.h"

namespace server {

void EmittedText::append(const QString &text)
{
    tail += text;
}

void EmittedText::append(const EmittedText &other)
{
    // Without filters the other text is its tail alone, so parts stays untouched.
    if (other.parts.isEmpty()) {
        tail += other.tail;
        return;
    }
    // Plain segments flow into tail, and a filter first closes the tail as a segment of its own.
    // With tail "a", appending "b", a filter and "c" leaves parts as "ab" and the filter, and tail
    // as "c".
    for (const TextSegment &segment : other.parts) {
        if (segment.filter) {
            if (!tail.isEmpty())
                parts.append({tail, std::nullopt, {}});
            tail.clear();
            parts.append(segment);
        } else {
            tail += segment.text;
        }
    }
    tail += other.tail;
}

void EmittedText::append(const TokenReader &reader, TokenRange range)
{
    for (int index = range.begin; index < range.end; ++index)
        tail += reader.tokens[index].text;
}

void EmittedText::appendFilter(const QString &asWritten, const ValueFilter &filter)
{
    // An empty tail is not stored, so two filters in a row have no empty segment between them.
    if (!tail.isEmpty())
        parts.append({tail, std::nullopt, {}});
    tail.clear();
    parts.append({asWritten, filter, {}});
}

QString EmittedText::text() const
{
    if (parts.isEmpty())
        return tail;
    // A filter contributes its as-written text here, so the result is complete even for a caller
    // that ignores the segments.
    QString whole;
    for (const TextSegment &segment : parts)
        whole += segment.text;
    return whole + tail;
}

QList<TextSegment> EmittedText::segments() const
{
    QList<TextSegment> all = parts;
    if (!tail.isEmpty())
        all.append({tail, std::nullopt, {}});
    return all;
}

EmittedText Emitter::write(const Node &node)
{
    EmittedText out;
    write(node, out);
    return out;
}

QList<EmittedText> Emitter::writeEach(const std::vector<Node> &nodes)
{
    // Each child gets a text of its own, so the caller can place one more than once: DECODE
    // repeats its first argument in every condition.
    QList<EmittedText> texts;
    texts.reserve(qsizetype(nodes.size()));
    for (const Node &node : nodes)
        texts.append(write(node));
    return texts;
}

EmittedText Emitter::joined(const QList<EmittedText> &parts)
{
    EmittedText out;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (index > 0)
            out.append(QStringLiteral(","));
        out.append(parts[index]);
    }
    return out;
}

void Emitter::writeCallOf(const QString &function, const std::vector<Node> &arguments, EmittedText &out)
{
    out.append(function + u'(');
    for (size_t index = 0; index < arguments.size(); ++index) {
        if (index > 0)
            out.append(QStringLiteral(","));
        write(arguments[index], out);
    }
    out.append(QStringLiteral(")"));
}

void Emitter::write(const Node &node, EmittedText &out)
{
    // There is no default case: a kind added to NodeKind without a case here would write nothing.
    switch (node.kind) {
    case NodeKind::Sequence:
        for (const Node &child : node.children)
            write(child, out);
        return;
    case NodeKind::Text:
        out.append(reader, node.range);
        return;
    case NodeKind::Fixed:
        out.append(node.text);
        return;
    case NodeKind::Division:
        // Oracle divides numbers exactly; the targets divide two integers as integers.
        out.append(QStringLiteral(" * 1.0 /"));
        // The factor 1.0 makes the division exact: 7 / 2 becomes 7 * 1.0 / 2, which is 3.5 and not
        // 3. A child is present only when the parser read the divisor for checkedDivisor;
        // otherwise the divisor follows as the next nodes.
        if (!node.children.empty()) {
            // The lookup result is used without a null check, so the "/" Helper row must stay in
            // the function table.
            out.append(u' ' + functionText(*findDialectFunction(QStringLiteral("/"), DialectFunction::Form::Helper)) + u'(');
            write(node.children.front(), out);
            out.append(QStringLiteral(")"));
        }
        return;
    case NodeKind::RoutineCall:
    case NodeKind::StepCall:
        if (node.kind == NodeKind::StepCall) {
            out.append(writeStep(node));
            return;
        }
        writeRoutineCall(node, out);
        return;
    case NodeKind::SessionTable:
        out.append(sessionTableText(node.text));
        return;
    case NodeKind::Call:
        writeCall(node, out);
        return;
    case NodeKind::Concatenation:
        writeConcatenation(node, out);
        return;
    case NodeKind::Subquery:
        writeSubquery(node, out);
        return;
    case NodeKind::DialectWord:
        writeDialectWord(node, out);
        return;
    case NodeKind::RowId:
        writeRowId(node, out);
        return;
    case NodeKind::Dual:
        writeDual(node, out);
        return;
    case NodeKind::Levels:
        writeLevels(node, out);
        return;
    case NodeKind::RowLimit:
        writeRowLimit(node, out);
        return;
    case NodeKind::Nothing:
        writeNothing(out);
        return;
    case NodeKind::BoundsFilter:
        writeBoundsFilter(node, out);
        return;
    case NodeKind::ValueFilter:
        writeValueFilter(node, out);
        return;
    case NodeKind::PrefixSearch:
        writePrefixSearch(node, out);
        return;
    }
}

void Emitter::writeRoutineCall(const Node &node, EmittedText &out)
{
    writeCallOf(routineText(*node.routine), node.children, out);
}

void Emitter::writeCall(const Node &node, EmittedText &out)
{
    // DECODE and NVL2 are picked out by name before node.function is read, because they become
    // CASE expressions and not calls.
    if (node.text == u"DECODE") {
        writeDecode(writeEach(node.children), out);
        return;
    }
    if (node.text == u"NVL2") {
        // NVL2(a,b,c) becomes (CASE WHEN (a) IS NOT NULL THEN b ELSE c END). The list is indexed
        // unchecked, so the node must hold at least three children. The brackets around a keep IS
        // NOT NULL from binding to only part of it.
        const QList<EmittedText> arguments = writeEach(node.children);
        out.append(QStringLiteral("(CASE WHEN ("));
        out.append(arguments[0]);
        out.append(QStringLiteral(") IS NOT NULL THEN "));
        out.append(arguments[1]);
        out.append(QStringLiteral(" ELSE "));
        out.append(arguments[2]);
        out.append(QStringLiteral(" END)"));
        return;
    }
    writeCallOf(functionText(*node.function), node.children, out);
}

// The filter kinds below are read only for the targets that write them; the others would get the
// filter back as Oracle wrote it.
void Emitter::writeDecode(const QList<EmittedText> &arguments, EmittedText &out)
{
    out.append(QStringLiteral("(CASE"));
    qsizetype index = 1;
    // Search and result pairs start at 1, and an argument left over is the default.
    // DECODE(x,1,'a',2,'b','c') has six arguments: pairs at 1 and 3, then index 5 becomes the
    // ELSE. With five arguments nothing is left, and a CASE without ELSE gives null.
    for (; index + 1 < arguments.size(); index += 2) {
        out.append(QStringLiteral(" WHEN "));
        writeNullSafeEquality(arguments[0], arguments[index], out);
        out.append(QStringLiteral(" THEN "));
        out.append(arguments[index + 1]);
    }
    if (index < arguments.size()) {
        out.append(QStringLiteral(" ELSE "));
        out.append(arguments[index]);
    }
    out.append(QStringLiteral(" END)"));
}

void Emitter::writeBoundsFilter(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::BoundsFilter && node.children.size() == 3); // column, value, n
    const EmittedText column = write(node.children[0]), value = write(node.children[1]);
    // Gives column = DECODE(value,n,column,value): when value equals n the column is compared with
    // itself, which keeps every row where it is not null, otherwise with value.
    out.append(column);
    out.append(QStringLiteral(" = DECODE("));
    out.append(joined({value, write(node.children[2]), column, value}));
    out.append(QStringLiteral(")"));
}

void Emitter::writeValueFilter(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::ValueFilter && node.children.size() == 4); // column, other, parameter, as written
    // The second and third children are not written here. Nothing is put between the two that are,
    // so the last child has to bring the comparison with it.
    write(node.children[0], out);
    write(node.children[3], out);
}

void Emitter::writePrefixSearch(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::PrefixSearch && node.children.size() == 3); // the call, the two bounds
    // The two bounds are left out, since they only narrow the search and LIKE alone decides the
    // match. node.text is appended as it stands, so it must already be a complete SQL operand.
    write(node.children[0], out);
    out.append(QStringLiteral(" LIKE ") + node.text);
}

std::unique_ptr<Emitter> makeEmitter(DialectTarget target, const TokenReader &reader)
{
    // Any target other than Postgres gets the SQLite emitter, so a new DialectTarget needs its own
    // branch here.
    if (target == DialectTarget::Postgres)
        return std::make_unique<PostgresEmitter>(reader);
    return std::make_unique<SqliteEmitter>(reader);
}

} // namespace server
