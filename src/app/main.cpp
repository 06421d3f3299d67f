/*
 * Sets up the application: Qt translations, bundled resources, window icon and the names QSettings
 * reads, then the message service, secret store, connection store and TDM, all on main's stack for
 * the whole run. runStartup runs with these, and the event loop starts only when it reports
 * Running; any other outcome exits with 0.
 */
#include "shell/AppStartup.h"
#include "shell/ConnectionStore.h"
#include "shell/GuardedApplication.h"
#include "shell/TDM.h"
#include "shell/KeychainSecretStore.h"
#include "shell/QtMessageService.h"
#include "shell/QtTranslations.h"

#include <QIcon>
#include <QSettings>

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    installChineseQtTranslations(app);
    // The pictures live in a static library: pull them in whatever links first.
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app-icon.png")));
    // Must come before the default-constructed QSettings below, which uses these names to find its
    // storage.
    QApplication::setOrganizationName(QStringLiteral("Mirevo"));
    QApplication::setApplicationName(QStringLiteral("mirevo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirevo业务管理系统"));

    QtMessageService boxes;
    setMessageService(&boxes);
    KeychainSecretStore secrets;
    ConnectionStore store(std::make_unique<QSettings>(), secrets);
    TDM dm;

    AppStartupWindows windows(store);
    if (runStartup(store, windows, dm) != StartupOutcome::Running)
        return 0;
    return QApplication::exec();
}
