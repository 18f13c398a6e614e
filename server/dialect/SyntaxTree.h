#pragma once
#include "server/dialect/FunctionTable.h"
#include "server/dialect/RoutineTable.h"
#include "server/dialect/TokenReader.h"

#include <QString>
#include <vector>

namespace server {

// What a node of a statement's tree stands for. Every token of the statement belongs to a node, so
// that what needs no rewriting comes out as it went in; the other kinds carry Oracle's meaning for
// an emitter to write in its target's terms.
enum class NodeKind {
    Sequence,       // children, one after the other
    Text,           // the tokens of range, as written
    Fixed,          // text, the same on every target (a keyword a shared pass adds or replaces)
    Concatenation,  // "a || b || …": children are the terms; terms: what each is (TermKind)
    Subquery,       // "( query )": children[0] the query; index: its "(" token; fenced: a row source that
                    // computes with functions in its select list; unnamed: a row source without an alias
    Division,       // "/": children[0], when present, the divisor a helper checks for zero
    BoundsFilter,   // "C = DECODE(:P, n, C, :P)" as an index range: children column, value, n
    ValueFilter,    // "C = DECODE(:P, n, other, :P)" whose form the bound value picks: children column,
                    // parameter, other, and the whole condition as written
    RoutineCall,    // a server routine: routine; children the arguments; flag: written without brackets
    SessionTable,   // a table whose rows are the session's own: text is its shared name
    DialectWord,    // SYSDATE, USER: function
    RowId,          // ROWID: text as written
    Dual,           // DUAL without CONNECT BY: text as written
    Levels,         // "DUAL CONNECT BY LEVEL <= n" (flag) or "< n": children[0] the limit
    PrefixSearch,   // "UPPER(x) LIKE 'AB%'": children[0] the call, children[1] and [2] the range's bounds
                    // as literals (Fixed; the upper one may be empty); text the pattern as written
    Call,           // a dialect function: function (null for DECODE, NVL2); text its Oracle name;
                    // children the arguments; flag: it reads nothing but parameters and literals
    RowLimit,       // ROWNUM as a LIMIT: index 0 "<= children[0]", 1 "< children[0]", 2 a fixed count (text)
    StepCall,       // a block's step that calls routine; children the arguments
    Nothing,        // a statement that does nothing (COMMIT, ROLLBACK: every statement commits on its own)
};

// What a term of a concatenation is, for the targets that write some terms otherwise.
enum class TermKind : quint8 { Plain, Literal, Date };

// One node of a statement's tree; which fields mean something depends on kind.
struct Node {
    NodeKind kind = NodeKind::Sequence;
    TokenRange range;
    QString text;
    std::vector<Node> children;
    std::vector<TermKind> terms;
    const DialectFunction *function = nullptr;
    const ServerRoutine *routine = nullptr;
    int index = 0;
    bool flag = false;
    bool fenced = false;
    bool unnamed = false;
    // the value n of a filter's DECODE (ValueFilter)
    double everything = 0;

    static Node fixed(const QString &text)
    {
        Node node;
        node.kind = NodeKind::Fixed;
        node.text = text;
        return node;
    }
    static Node tokens(TokenRange range)
    {
        Node node;
        node.kind = NodeKind::Text;
        node.range = range;
        return node;
    }
    // Appends child to a Sequence, merging runs of tokens as written.
    void append(Node child)
    {
        if (child.kind == NodeKind::Text && !children.empty() && children.back().kind == NodeKind::Text
            && children.back().range.end == child.range.begin) {
            children.back().range.end = child.range.end;
            return;
        }
        if (children.empty())
            children.reserve(4); // a sequence seldom holds fewer: one allocation where growth would take three
        children.push_back(std::move(child));
    }
};

} // namespace server
