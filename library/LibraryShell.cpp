#include "library/LibraryShell.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_NORVA.h"
#include "library/UnitsLoader.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"

namespace library {

void startUp()
{
    UnitsLoader::instance().initialize();
    DataModule_Library = new TDataModule_Library();
    db::FormatSettings::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

void dbSync(const void *handle)
{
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
    TDataModule_Library *module = DataModule_Library;
    DataModule_Library = nullptr;
    delete module;
    UnitsLoader::instance().finalize();
}

void unload()
{
    ui::Application::instance().freeForms();
}

} // namespace library
