/*
 * Looks up a column in the schema tables by case-insensitive name. It returns the column's size
 * only for a Text column, and 0 otherwise.
 */
#include "data/ColumnLimits.h"

#include "data/SchemaTables.h"

int columnCharacterLimit(const QString &table, const QString &column)
{
    for (const TableDef &t : schemaTables()) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        for (const ColumnDef &c : t.columns) {
            if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return c.type == ColumnType::Text ? c.size : 0;
        }
        return 0;
    }
    return 0;
}
