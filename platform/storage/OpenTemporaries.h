#pragma once
#include <QByteArray>

namespace storage {

// The names of the temporary files this process has open, kept where a signal handler can reach
// them: a fixed table of preallocated C strings, each slot claimed and released by atomic steps,
// so that removing them all takes no lock and no memory.
class OpenTemporaries {
public:
    // The most names held at once; a file enrolled beyond it is written as any other but not
    // removed by removeAll().
    static constexpr int capacity = 16;

    // Holds name (encoded, absolute) until withdraw(slot). Returns the slot, or -1 when the table
    // is full or the name longer than a path can be. Call it before the file exists, so that a
    // signal never finds a file of this process that the table does not name.
    static int enrol(const QByteArray &name);
    // Forgets the name in slot (from enrol; -1 does nothing). Call it after the file is gone or
    // renamed into place.
    static void withdraw(int slot);
    // True when name is held.
    static bool holds(const QByteArray &name);
    // Removes every file the table names. Async-signal-safe: for a handler that ends the process
    // afterwards; the slots stay taken, so nothing of this process writes them again.
    static void removeAll() noexcept;
};

} // namespace storage
