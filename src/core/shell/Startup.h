#pragma once

#include <QString>

class ConnectionStore;
class Database;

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
};

enum class StartupOutcome {
    Connected,        // go on: the connection is open
    NoSetting,        // the connection dialog was closed without a setting
    ConnectionFailed, // the stored setting did not connect and was emptied
};

// Reads the stored setting, creates the main window, asks for a setting
// when none is stored, and opens the program's connection.
StartupOutcome runStartup(ConnectionStore &store, StartupWindows &windows, Database &db);
