#include "shell/Startup.h"

#include "shell/ConnectionStore.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "shell/MessageService.h"
#include "shell/Permissions.h"
#include "shell/TDM.h"

StartupOutcome runStartup(ConnectionStore &store, StartupWindows &windows, TDM &dm)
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
        dm.DataModuleCreate();
    } catch (const DbError &e) {
        messages().information(QStringLiteral("对不起，在创建数据库或数据表过程中出现错误，请与本软件开发人员联系。"),
                               e.driverMessage());
        g.connectionSetting.clear();
        store.clear();
        return StartupOutcome::ConnectionFailed;
    }

    windows.runLogin();
    if (g.currentUserId.isEmpty())
        return StartupOutcome::LoginCancelled;
    if (!isAdministratorRole(g.currentUserRole))
        windows.checkPopedom();
    windows.getView();
    return StartupOutcome::Running;
}
