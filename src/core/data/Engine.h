#pragma once

#include <QString>

// The two database engines: SQLite, embedded in a file, and PostgreSQL for
// several clients on a network.
enum class Engine { SQLite, PostgreSQL };

// Qt SQL driver name of an engine, which is also the provider name the
// connection text carries ("QSQLITE", "QPSQL").
QString driverName(Engine engine);
// The engine of a driver name; false when the name is none of ours.
bool engineFromDriverName(const QString &name, Engine *engine);
