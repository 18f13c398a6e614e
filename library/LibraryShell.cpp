#include "library/LibraryShell.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_NORVA.h"
#include "framework/errors/U_Erro.h"
#include "framework/search/C_PesquisaGlobal.h"
#include "framework/search/C_PesquisaGlobal2.h"
#include "framework/search/C_PesquisaGlobal5.h"
#include "framework/search/C_PesquisaGlobal5Report.h"
#include "library/UnitsLoader.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/LanguageDispatcher.h"

namespace library {

namespace {

// Clears the unit variable, then frees the form it held.
template <class FormType>
void freeSingleton(FormType *&variable)
{
    FormType *form = variable;
    variable = nullptr;
    if (form != nullptr)
        form->free();
}

// Clears the unit variable, then frees the data module it held.
void freeDataModule()
{
    TDataModule_Library *module = DataModule_Library;
    DataModule_Library = nullptr;
    delete module;
}

} // namespace

void startUp()
{
    UnitsLoader::instance().initialize();
    // A load starts at language 1, also when the host loaded the module before in this process.
    ui::LanguageDispatcher::main().setActiveLanguage(1);
    ui::Application &application = ui::Application::instance();
    F_PesquisaGlobal = application.createForm<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = application.createForm<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = application.createForm<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = application.createForm<TF_PesquisaGlobal5Report>();
    F_Erro = application.createForm<TF_Erro>();
    DataModule_Library = new TDataModule_Library();
    db::FormatSettings::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

void dbSync(const void *handle)
{
    // From now on the error dialog shows every error of the module's windows.
    ui::Application::instance().setExceptionHandler([](std::exception_ptr error) {
        if (F_Erro == nullptr)
            std::rethrow_exception(error);
        F_Erro->Translate(nullptr, error);
    });
    TDataModule_Library &module = *DataModule_Library;
    db::Database &database = module.Database1;
    database.close();
    database.attachHandle(handle);
    const QString handOver = LerParametrosSessao();
    database.detach();
    db::StringList parameters;
    parameters.setText(handOver);
    database.setParams(parameters);
    database.attachHandle(handle);
    bool isNumber = false;
    const int language = database.params().value(QStringLiteral("LANGUAGE")).trimmed().toInt(&isNumber);
    module.siLangDispatcher_Main.setActiveLanguage(isNumber ? language : 1);
}

void libExit()
{
    freeSingleton(F_PesquisaGlobal);
    freeSingleton(F_PesquisaGlobal2);
    freeSingleton(F_PesquisaGlobal5);
    freeSingleton(F_Erro);
    // Errors after the exit go to the application's plain message box, not to a freed dialog.
    ui::Application::instance().setExceptionHandler({});
    freeDataModule();
    UnitsLoader::instance().finalize();
}

void unload()
{
    ui::Application::instance().freeForms();
    // A host that unloads the module without LibExit: the data module goes after the forms whose
    // queries use its database.
    freeDataModule();
}

} // namespace library
