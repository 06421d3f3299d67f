/*
 * Maps each engine to its Qt SQL driver name and back. The reverse lookup ignores letter case and
 * leaves *engine untouched on a name it does not know.
 */
#include "data/Engine.h"

QString driverName(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

bool engineFromDriverName(const QString &name, Engine *engine)
{
    if (name.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0) {
        *engine = Engine::SQLite;
        return true;
    }
    if (name.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0) {
        *engine = Engine::PostgreSQL;
        return true;
    }
    return false;
}
