#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: its input as text, and the way it reports a broken promise.

// The input bytes read as UTF-8 (invalid sequences become replacement characters, as Qt reads
// any text the module receives).
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Aborts with what when condition is false: libFuzzer then keeps the input as a finding, and the
// replay test fails on it.
inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz property violated: %s\n", what);
        std::abort();
    }
}
