/*
 * Declares the startup-window implementation that owns the main window and borrows the connection
 * store; the store must outlive it.
 */
#pragma once

#include "shell/Startup.h"

#include <memory>

class ConnectionStore;
class TMainForm;

// The real windows of the start-up sequence.
class AppStartupWindows : public StartupWindows
{
public:
    explicit AppStartupWindows(ConnectionStore &store);
    ~AppStartupWindows() override;

    void createMainWindow() override;
    void runConnectionDialog(const QString &prefill) override;
    void runConnectionDialogAfterFailure(const QString &stored) override;
    void runLogin() override;
    void checkPopedom() override;
    void getView() override;

    TMainForm *mainForm() const { return m_mainForm.get(); }

private:
    ConnectionStore &m_store;
    // Null until createMainWindow runs, and mainForm() returns null before then too.
    std::unique_ptr<TMainForm> m_mainForm;
};
