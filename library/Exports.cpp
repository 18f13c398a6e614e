#include "library/Library.h"

#include "library/LibraryShell.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include "platform/ui/Application.h"

#include <QApplication>

namespace {

// A host that loads the module without a Qt application object gets one, so that the module's
// windows can exist; a Qt host's own object is used as it is.
void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argumentCount = 1;
    static char name[] = "norva_estoque";
    static char *arguments[] = {name, nullptr};
    new QApplication(argumentCount, arguments);
}

__attribute__((constructor)) void moduleLoaded()
{
    ensureApplication();
    // Nothing may escape a load-time initialiser: a failure is shown as any other error.
    try {
        library::startUp();
    } catch (...) {
        ui::Application::instance().handleException(std::current_exception());
    }
}

__attribute__((destructor)) void moduleUnloaded()
{
    // At process exit the host's application object may be gone already; widgets cannot be freed
    // without it, and the process frees their memory anyway.
    if (QCoreApplication::instance() != nullptr)
        library::unload();
}

} // namespace

extern "C" {

void NORVA_CALL DBSync(std::int32_t, const void *handle, std::int32_t)
{
    library::dbSync(handle);
}

void NORVA_CALL Ex_F_Rel_GraficoAcompanhamentoEstoque(std::int32_t, std::uint8_t Modal)
{
    // No C++ exception crosses the C interface: an error while the form opens is shown as any
    // other error of the module's windows (by the error dialog once DBSync has installed it).
    ui::Application::instance().invoke([Modal] { abrirGraficoAcompanhamentoEstoque(Modal != 0); });
}

void NORVA_CALL LibExit()
{
    library::libExit();
}
}
