#include "shell/AppStartup.h"
#include "shell/ConnectionStore.h"
#include "data/Database.h"
#include "shell/KeychainSecretStore.h"
#include "shell/QtMessageService.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Mirevo"));
    QApplication::setApplicationName(QStringLiteral("mirevo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirevo业务管理系统"));

    QtMessageService boxes;
    setMessageService(&boxes);
    KeychainSecretStore secrets;
    ConnectionStore store(std::make_unique<QSettings>(), secrets);
    Database db;

    AppStartupWindows windows(store);
    if (runStartup(store, windows, db) != StartupOutcome::Connected)
        return 0;
    return QApplication::exec();
}
