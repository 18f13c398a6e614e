#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace server {

// The texts that can match a LIKE pattern with a fixed start, as a range in SQLite's BINARY order
// (the bytes of UTF-8, which orders as the characters' code points): every matching text is at or
// above lower and, when upper is not empty, below upper. Texts inside the range need not match.
struct PrefixRange {
    QString lower; // the characters before the pattern's first % or _
    QString upper; // lower with its last character raised by one; empty when no text is above them all
};

// The range for pattern, the text of a case-sensitive LIKE pattern without ESCAPE (quotes already
// undoubled). The upper bound raises the last character of the fixed start to the next code point
// (skipping the surrogates); a last character U+10FFFF is dropped and the one before it raised, and
// a start made of U+10FFFF alone has no upper bound. nullopt when no range narrows the search: the
// pattern starts with a wildcard or is empty, or its fixed start holds U+0000 or a lone surrogate,
// which the statement's UTF-8 could not carry unchanged.
std::optional<PrefixRange> likePrefixRange(const QString &pattern);

// The runs of fixed characters of pattern (a LIKE pattern without ESCAPE, quotes already undoubled)
// between its % and _ wildcards that are at least minimum characters (code points) long, in order:
// a text the pattern matches holds each of them. Empty when there is none, or when the pattern holds
// U+0000 or a lone surrogate, which the statement's UTF-8 could not carry unchanged.
QStringList likeFixedRuns(const QString &pattern, int minimum);

} // namespace server
