#include "host/RenderSignals.h"

#include "host/PrivateRuntimeFolder.h"
#include "platform/storage/OpenTemporaries.h"

#include <csignal>
#include <unistd.h>

namespace {

// Only async-signal-safe calls. The signal is blocked while this runs and its handler has been
// reset to the default one (SA_RESETHAND): raised again, it ends the process as soon as this
// returns, with the status a parent reads as "ended by this signal".
void removeAndEnd(int signalNumber)
{
    storage::OpenTemporaries::removeAll();
    if (const char *folder = PrivateRuntimeFolder::made())
        ::rmdir(folder); // empty in a render: nothing more to remove from a handler
    ::raise(signalNumber);
}

} // namespace

void removeTemporariesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask); // a second signal waits until the first has ended the process
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}
