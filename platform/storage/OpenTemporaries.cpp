#include "platform/storage/OpenTemporaries.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace storage {

namespace {

// A slot goes Free → Writing (its owner copies the name) → Held, and back to Free when withdrawn;
// a signal handler takes Held → Removing and keeps it, so no one writes a name it is reading.
enum State : int { Free, Writing, Held, Removing };

struct Slot {
    std::atomic<int> state{Free};
    char name[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

Slot table[OpenTemporaries::capacity];

} // namespace

int OpenTemporaries::enrol(const QByteArray &name)
{
    if (name.size() >= PATH_MAX)
        return -1;
    for (int index = 0; index < capacity; ++index) {
        int expected = Free;
        if (!table[index].state.compare_exchange_strong(expected, Writing))
            continue;
        std::memcpy(table[index].name, name.constData(), size_t(name.size()) + 1);
        table[index].state.store(Held);
        return index;
    }
    return -1;
}

void OpenTemporaries::withdraw(int slot)
{
    if (slot < 0)
        return;
    Q_ASSERT(slot < capacity);
    int expected = Held;
    // Removing: a handler owns the slot now and the process is ending; leave it to it.
    table[slot].state.compare_exchange_strong(expected, Free);
}

bool OpenTemporaries::holds(const QByteArray &name)
{
    for (const Slot &slot : table)
        if (slot.state.load() == Held && name == slot.name)
            return true;
    return false;
}

void OpenTemporaries::removeAll() noexcept
{
    for (Slot &slot : table) {
        int expected = Held;
        if (slot.state.compare_exchange_strong(expected, Removing))
            ::unlink(slot.name);
    }
}

} // namespace storage
