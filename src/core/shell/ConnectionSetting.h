#pragma once

#include "data/ConnectionParams.h"
#include "data/Engine.h"

#include <QString>

// The connection text: six lines, each ended by a carriage return, then one
// more carriage return:
//
//   brimlaxen
//   Provider=QSQLITE;Persist Security Info=False;     (or QPSQL)
//   User ID=<login>;
//   Password=<password>;
//   Initial Catalog=<database>;
//   Data Source=<server>
//
// For the embedded engine Data Source is the folder of the database file and
// Initial Catalog the file's name; for PostgreSQL host[:port] and the database.
struct ConnectionSetting
{
    Engine engine = Engine::SQLite;
    QString server;
    QString database;
    QString user;
    QString password;

    // The text with the given name in line 5.
    QString toText(const QString &catalog) const;
    QString toText() const { return toText(database); }

    // Reads the four values and the engine out of a text; false when the
    // text is not a connection text of ours.
    static bool fromText(const QString &text, ConnectionSetting *setting);

    ConnectionParams params() const;

    bool operator==(const ConnectionSetting &) const = default;

    // First start: the embedded database in the user's data folder.
    static ConnectionSetting embeddedDefault();
};

// The text with line 5 naming the database; every other character kept.
QString withCatalog(const QString &text, const QString &database);
// The text with an empty password in line 4, as it is stored.
QString withoutPassword(const QString &text);
// The text with the password in line 4.
QString withPassword(const QString &text, const QString &password);
