#include "shell/Startup.h"

#include "shell/ConnectionSetting.h"
#include "shell/ConnectionStore.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "shell/MessageService.h"
#include "data/Schema.h"

StartupOutcome runStartup(ConnectionStore &store, StartupWindows &windows, Database &db)
{
    Globals &g = globals();
    const ConnectionStore::Loaded loaded = store.load();
    g.connectionSetting = loaded.text;

    windows.createMainWindow();

    if (g.connectionSetting.isEmpty())
        windows.runConnectionDialog(loaded.textWithoutPassword);
    if (g.connectionSetting.isEmpty())
        return StartupOutcome::NoSetting;

    try {
        ConnectionSetting setting;
        if (!ConnectionSetting::fromText(g.connectionSetting, &setting))
            throw DbError(QStringLiteral("the stored connection setting cannot be read"));
        db.open(setting.params());
        Schema::upgrade(db);
    } catch (const DbError &e) {
        messages().information(QStringLiteral("对不起，在创建数据库或数据表过程中出现错误，请与本软件开发人员联系。"),
                               e.driverMessage());
        g.connectionSetting.clear();
        store.clear();
        return StartupOutcome::ConnectionFailed;
    }
    return StartupOutcome::Connected;
}
