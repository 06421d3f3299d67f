/*
 * Owns the run's single connection. The constructor registers the instance for DM(), and the
 * destructor unregisters it only if it is still the current one, so destroying an older TDM after
 * a newer one was built leaves DM() pointing at the newer one.
 */
#include "shell/TDM.h"

#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Schema.h"
#include "shell/Alerts.h"
#include "shell/ConnectionSetting.h"
#include "shell/PrivateFiles.h"

#include <QFileInfo>

namespace {

TDM *instance = nullptr;

} // namespace

TDM::TDM()
{
    instance = this;
}

TDM::~TDM()
{
    if (instance == this)
        instance = nullptr;
}

void TDM::DataModuleCreate()
{
    const QString &text = globals().connectionSetting;
    if (text.isEmpty())
        return;
    ConnectionSetting setting;
    // A setting text that does not parse is reported as a DbError, so runStartup shows it like any
    // other connection failure.
    if (!ConnectionSetting::fromText(text, &setting))
        throw DbError(QStringLiteral("the stored connection setting cannot be read"));
    const ConnectionParams params = setting.params();
    // Databases made by earlier versions were readable by everyone. A
    // missing file stays missing: opening it reports the failure.
    if (params.engine == Engine::SQLite && QFileInfo::exists(params.filePath))
        makeEmbeddedDatabasePrivate(params.filePath);
    POSADOConn.open(params);
    // The upgrade runs on every open, so a database from an older schema is brought up to date
    // before any window uses it.
    Schema::upgrade(POSADOConn);
}

QString TDM::IndicateNum()
{
    // Today's date is passed in rather than read inside, so the alert logic can be given any date.
    return alertText(POSADOConn, globals().currentUserId, QDate::currentDate());
}

TDM &DM()
{
    Q_ASSERT(instance);
    return *instance;
}
