/*
 * Loads the module and resolves its two required exports, keeping the library open for this
 * object's lifetime; pointers from it must not be used afterwards.
 */
#include "host/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <dlfcn.h>
#include <stdexcept>

QString ModuleLoader::defaultPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libnorva_estoque.so"));
}

ModuleLoader::ModuleLoader(const QString &path)
{
    // RTLD_NOW makes unresolved functions fail here, not at a later call.
    handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(std::string("Não foi possível carregar o módulo: ") + dlerror());
    dbSync = reinterpret_cast<DBSyncFunction>(dlsym(handle, "DBSync"));
    libExit = reinterpret_cast<LibExitFunction>(dlsym(handle, "LibExit"));
    if (dbSync == nullptr || libExit == nullptr) {
        // A throwing constructor never reaches the destructor, so the library is closed here.
        dlclose(handle);
        handle = nullptr;
        throw std::runtime_error("O módulo não exporta DBSync e LibExit");
    }
}

ModuleLoader::~ModuleLoader()
{
    if (handle != nullptr)
        dlclose(handle);
}

void *ModuleLoader::symbol(const char *name) const
{
    return dlsym(handle, name);
}
