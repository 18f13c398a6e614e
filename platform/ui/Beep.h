#pragma once
#include <functional>

namespace ui {

// Sounds the system's default beep, or calls the installed beep handler instead. Never throws.
void beep();
// Replaces the beep by handler (tests count beeps with it); an empty handler restores the sound.
void setBeepHandler(std::function<void()> handler);

} // namespace ui
