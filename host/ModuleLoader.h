#pragma once
#include "library/Library.h"

#include <QString>

// The module loaded with dlopen and its exports; unloaded when this object goes.
class ModuleLoader {
public:
    // Loads path (default: libnorva_estoque.so in the lib folder beside the program's bin folder)
    // and resolves the exports. Throws std::runtime_error with dlerror()'s text on failure.
    explicit ModuleLoader(const QString &path = defaultPath());
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    DBSyncFunction dbSync = nullptr;
    LibExitFunction libExit = nullptr;
    // Resolves another export by name; nullptr when the module lacks it.
    void *symbol(const char *name) const;

    static QString defaultPath();

private:
    void *handle = nullptr;
};
