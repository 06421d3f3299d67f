#include "shell/AppStartup.h"

#include "shell/TConfigForm.h"
#include "shell/TMainForm.h"

AppStartupWindows::AppStartupWindows(ConnectionStore &store) : m_store(store) {}

AppStartupWindows::~AppStartupWindows() = default;

void AppStartupWindows::createMainWindow()
{
    m_mainForm = std::make_unique<TMainForm>();
    m_mainForm->showMaximized();
}

void AppStartupWindows::runConnectionDialog(const QString &prefill)
{
    TConfigForm dialog(m_store, /*loggedIn=*/false, prefill, m_mainForm.get());
    dialog.exec();
}
