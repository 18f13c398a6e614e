#pragma once
#include <QByteArray>

// A runtime folder of the process's own when the session gives none (XDG_RUNTIME_DIR unset): Qt
// asks for one as the application starts and warns on the terminal without it. The folder is made
// private (mode 0700, a name no one else can take) in the system's temporary folder and named in
// XDG_RUNTIME_DIR for this process; it goes, with what it holds, when this object goes. Make it
// before the application object, for a process that starts no other program (its children would
// inherit a folder that ends with it). With XDG_RUNTIME_DIR set, or when the folder cannot be made,
// nothing changes.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder &) = delete;
    PrivateRuntimeFolder &operator=(const PrivateRuntimeFolder &) = delete;

    // The folder made, or nullptr. The text stays valid for the life of the process, for a signal
    // handler to remove the folder.
    static const char *made();
};
