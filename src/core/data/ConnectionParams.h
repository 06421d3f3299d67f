#pragma once

#include "data/Engine.h"

#include <QString>

// What a connection needs, whichever engine it goes to.
struct ConnectionParams
{
    Engine engine = Engine::SQLite;
    // SQLite: the database file.
    QString filePath;
    // PostgreSQL: server, port (0: the default), database and login.
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
};
