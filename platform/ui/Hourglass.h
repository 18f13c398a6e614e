#pragma once

namespace ui {

// Shows the hourglass cursor for its lifetime and restores the previous cursor when it ends, also
// when the scope is left by an exception. Scopes nest.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

} // namespace ui
