#pragma once
#include "platform/db/Database.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/Localizer.h"

// The module's shared data module: the connection Database1 published as "Data_Base", through
// which every query of the module reaches the server, and the language dispatcher that the
// translated forms follow.
class TDataModule_Library {
public:
    // Lays out the components and runs DataModuleCreate; an error there goes to the application's
    // exception handling and the module is created all the same.
    TDataModule_Library();
    ~TDataModule_Library(); // closes Database1: a host handle is let go, never closed
    TDataModule_Library(const TDataModule_Library &) = delete;
    TDataModule_Library &operator=(const TDataModule_Library &) = delete;

    db::Database Database1;
    ui::LanguageDispatcher &siLangDispatcher_Main;
    ui::Localizer &cxLocalizer;

    // Makes codigo_empresa the current company of the database session. Errors travel to the
    // caller.
    void SetEmpresa(double codigo_empresa);

    // Loads "traducaodevexpress.ini" from the host program's folder into the localizer, when it
    // exists, and selects its second language. Throws when the file exists but cannot be loaded.
    void DataModuleCreate();
    // Prepares a session that Database1 opened by itself: role, national-language parameters,
    // current company ("DEFAULT COMPANY", 1 when missing or not a number). Throws at the first
    // failing statement.
    void Database1AfterConnect(db::Database &Sender);

    // The design-time parameter list, with the deployment's settings for server, user and
    // password.
    static db::StringList designTimeParams();
};

// The alias under which Database1 publishes the connection; every query of the module names it.
inline QString DataBaseAlias()
{
    return QStringLiteral("Data_Base");
}

// The instance the start-up block creates; null before it and after LibExit.
extern TDataModule_Library *DataModule_Library;
