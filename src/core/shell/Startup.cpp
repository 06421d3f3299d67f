/*
 * Runs start-up through StartupWindows, so tests can stand in for the dialogs. State passes
 * through the globals: an empty connectionSetting means no usable setting, and an empty
 * currentUserId after runLogin means nobody signed in.
 */
#include "shell/Startup.h"

#include "shell/ConnectionStore.h"
#include "data/Globals.h"
#include "shell/FailureReport.h"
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

    // Repeats until DataModuleCreate succeeds or the user closes the dialog without a setting.
    for (;;) {
        try {
            dm.DataModuleCreate();
            break;
        } catch (...) {
            const FailureReport failure = failureReport(std::current_exception());
            // The technical detail is preferred; for example, a DbError with a driver message
            // shows the driver's words rather than the translated text.
            messages().information(QStringLiteral("对不起，在创建数据库或数据表过程中出现错误，请与本软件开发人员联系。"),
                                   failure.detail.isEmpty() ? failure.text : failure.detail);
        }
        const QString failed = g.connectionSetting;
        // The setting is cleared before the dialog so that closing the dialog leaves it empty and
        // ends the loop.
        g.connectionSetting.clear();
        windows.runConnectionDialogAfterFailure(failed);
        if (g.connectionSetting.isEmpty())
            return StartupOutcome::ConnectionFailed;
    }

    windows.runLogin();
    if (g.currentUserId.isEmpty())
        return StartupOutcome::LoginCancelled;
    // Administrators keep every menu item, so only other roles go through the gating.
    if (!isAdministratorRole(g.currentUserRole))
        windows.checkPopedom();
    windows.getView();
    return StartupOutcome::Running;
}
