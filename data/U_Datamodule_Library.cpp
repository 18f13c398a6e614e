#include "data/U_Datamodule_Library.h"

#include "data/DeploymentSettings.h"
#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TDataModule_Library *DataModule_Library = nullptr;

namespace {

// Runs one statement on a query of its own, with an optional company bound as a number.
void runStatement(const QString &sql, const double *empresa = nullptr)
{
    db::Query query(DataBaseAlias());
    query.sql().add(sql);
    if (empresa != nullptr)
        query.paramByName(QStringLiteral("empresa")).setFloat(*empresa);
    query.execSQL();
}
} // namespace

db::StringList TDataModule_Library::designTimeParams()
{
    const DeploymentSettings settings = DeploymentSettings::load();
    return db::StringList{
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

TDataModule_Library::TDataModule_Library()
    : siLangDispatcher_Main(ui::LanguageDispatcher::main()), cxLocalizer(ui::Localizer::main())
{
    Database1.setDatabaseName(DataBaseAlias());
    Database1.setDriverName(QStringLiteral("ORACLE"));
    Database1.setParams(designTimeParams());
    Database1.afterConnect = [this](db::Database &sender) { Database1AfterConnect(sender); };
    // A data module made anew has an inactive localizer until its file loads, whatever an earlier
    // one of this process had loaded.
    cxLocalizer.clear();
    ui::Application::instance().invoke([this] { DataModuleCreate(); });
}

TDataModule_Library::~TDataModule_Library()
{
    Database1.close();
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.loadFromFile(path);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database &Sender)
{
    // The role's password can only be written into the statement: accept nothing but the letters
    // and digits such a password is made of, so the setting cannot change what the statement does.
    const QString rolePassword = DeploymentSettings::load().rolePassword;
    static const QRegularExpression passwordShape(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!passwordShape.match(rolePassword).hasMatch())
        throw db::Error(QStringLiteral("A senha do papel NORVA_USER não está configurada ou é inválida"));
    runStatement(QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ") + rolePassword);
    runStatement(QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
    double empresa = 1.0;
    if (!db::parseNumber(Sender.params().value(QStringLiteral("DEFAULT COMPANY")), empresa))
        empresa = 1.0;
    runStatement(QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"), &empresa);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    runStatement(QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"), &codigo_empresa);
}
