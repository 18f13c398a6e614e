#pragma once
#include <exception>

namespace ui {

// Ends the current action without a message: Application::invoke swallows it. Forms raise it after
// they have shown their own validation message.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace ui
