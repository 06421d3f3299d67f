#pragma once

#include "data/DbError.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class Database;

// A row as an editor loaded it: its key and the version it had then. Every
// editor saves the row it loaded, by its key, and only while nobody else has
// changed or deleted it since; each save moves ROW_VERSION on by one.
struct LoadedRow
{
    qint64 id = 0;
    qint64 version = 0;
};

// Another client changed or deleted the row after it was loaded: nothing was
// written, and what the user typed is still in the editor.
class StaleRowError : public DbError
{
public:
    StaleRowError();
};

// Column values in the order they are written.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// The table a row lives in: its name, key column and, for tables whose rows
// are marked deleted rather than removed, the soft-delete column.
struct RowTable
{
    QString table;
    QString key;
    QString exist; // empty: rows are removed outright
};

// Inserts a new row and returns its key.
qint64 insertRow(Database &db, const RowTable &table, const ColumnValues &values);

// Writes the values into the row only when it still carries the loaded
// version (and is not marked deleted); throws StaleRowError otherwise.
// Returns the row with its new version.
LoadedRow updateLoadedRow(Database &db, const RowTable &table, const LoadedRow &row, const ColumnValues &values);

// The name of the version column every editable table carries.
inline QString rowVersionColumn() { return QStringLiteral("ROW_VERSION"); }
