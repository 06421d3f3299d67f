#pragma once

#include <QString>

class ConnectionStore;
class TDM;

// The windows the start-up sequence opens; the program shows real ones,
// tests stand in for them.
class StartupWindows
{
public:
    virtual ~StartupWindows() = default;
    virtual void createMainWindow() = 0;
    // Shows the connection dialog modally. It leaves a complete setting in
    // the shared globals (and the store), or the shared setting empty when
    // closed. prefill: a stored text whose password has to be typed again.
    virtual void runConnectionDialog(const QString &prefill) = 0;
    // After the stored setting failed to open: shows the connection dialog
    // filled with that setting (never the embedded default). Confirming
    // leaves a setting in the shared globals to try again; closing leaves
    // the shared setting empty. The stored value is kept either way.
    virtual void runConnectionDialogAfterFailure(const QString &stored) = 0;
    // Shows the login dialog modally; a successful login sets the current user.
    virtual void runLogin() = 0;
    // Disables the menu items the current user has no permission code for.
    virtual void checkPopedom() = 0;
    // Fills the main window's status bar.
    virtual void getView() = 0;
};

enum class StartupOutcome {
    Running,          // go on: connected and signed in
    NoSetting,        // the connection dialog was closed without a setting
    ConnectionFailed, // the setting did not connect and the user gave up; it stays stored
    LoginCancelled,   // the login dialog was closed without a user
};

// Reads the stored setting, creates the main window, asks for a setting
// when none is stored, opens the program's connection, signs a user in and
// gates the menus of everyone but administrators. Running means: go on to
// the message loop.
//
// A setting that does not open (a server that is down today) is not
// forgotten: after the error box the connection dialog shows it again, to
// be tried once more or changed, and closing the dialog ends the program
// with the setting still stored for the next start.
StartupOutcome runStartup(ConnectionStore &store, StartupWindows &windows, TDM &dm);
