#pragma once

#include "data/Database.h"

#include <QString>

// The data module: the program's one database connection for the whole run.
// Windows reach it through DM(); the core takes the Database it works on as
// an argument, so that tests give it theirs.
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    Database POSADOConn;

    // Opens the connection from the shared connection setting; nothing when
    // the setting is empty. Throws DbError.
    void DataModuleCreate();

    // The start-of-day alert text for the current user; empty when there is
    // nothing to report.
    QString IndicateNum();
};

// The data module of the run (the one most recently constructed).
TDM &DM();
