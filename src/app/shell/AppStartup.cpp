/*
 * Builds the real windows that the start-up sequence asks for: the maximized main window, the
 * connection dialog in its two forms, and the login dialog. createMainWindow must run first. The
 * dialogs are parented to the main window, and checkPopedom and getView call straight through its
 * owned pointer, which is null until then.
 */
#include "shell/AppStartup.h"

#include "shell/TConfigForm.h"
#include "shell/TMainForm.h"
#include "shell/TPOSLoginForm.h"

#include <QGuiApplication>
#include <QScreen>

AppStartupWindows::AppStartupWindows(ConnectionStore &store) : m_store(store) {}

AppStartupWindows::~AppStartupWindows() = default;

void AppStartupWindows::createMainWindow()
{
    m_mainForm = std::make_unique<TMainForm>(m_store);
    // Without a window manager "maximized" means nothing: fill the screen anyway.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_mainForm->setGeometry(screen->availableGeometry());
    m_mainForm->showMaximized();
}

void AppStartupWindows::runConnectionDialog(const QString &prefill)
{
    TConfigForm dialog(m_store, /*loggedIn=*/false, prefill, m_mainForm.get());
    dialog.exec();
}

void AppStartupWindows::runConnectionDialogAfterFailure(const QString &stored)
{
    TConfigForm dialog(m_store, /*loggedIn=*/false, QString(), m_mainForm.get());
    // retryStored runs before exec, so the dialog opens already showing the failed setting and its
    // status text.
    dialog.retryStored(stored);
    dialog.exec();
}

void AppStartupWindows::runLogin()
{
    TPOSLoginForm dialog(m_mainForm.get());
    dialog.exec();
}

void AppStartupWindows::checkPopedom()
{
    m_mainForm->checkPopedom();
}

void AppStartupWindows::getView()
{
    m_mainForm->getView();
}
