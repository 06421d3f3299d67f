#pragma once

#include "data/ConnectionParams.h"
#include "data/Database.h"
#include "shell/ConnectionSetting.h"

#include <QTemporaryDir>

// The engine a database test runs on: MIREVO_TEST_ENGINE=sqlite|postgres.
// PostgreSQL needs MIREVO_TEST_PG_HOST, _PORT and _USER; without them the
// test aborts rather than pass untested.
Engine testEngine();
QString testEngineName();

// A throwaway database for one test: a file in a temporary folder, or a
// database of its own on the test server. Dropped when the object goes.
class ScratchDatabase
{
public:
    // created = false: only the name is reserved; the database does not exist
    // yet (for the code that creates databases).
    explicit ScratchDatabase(bool created = true);
    ~ScratchDatabase();

    ConnectionParams params() const { return m_params; }
    // The same database as the connection dialog would name it.
    ConnectionSetting setting() const;
    bool exists() const;

    // Opens a connection; withSchema creates the tables first.
    void open(Database &db, bool withSchema = true) const;

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
};

// Restarts the PostgreSQL test server (MIREVO_TEST_PG_RESTART); false when
// the test run gave no way to.
bool restartTestServer();
// Ends the server session of a connection from another one, as a server
// restart would.
void terminateSession(Database &victim);
