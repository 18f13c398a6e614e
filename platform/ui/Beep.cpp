/*
 * Sounds the beep through one replaceable handler, held in a function-local static so that it is
 * constructed on first use.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace ui {
namespace {
std::function<void()> &beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void beep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

} // namespace ui
