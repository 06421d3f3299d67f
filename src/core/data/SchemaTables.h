#pragma once

#include "data/Dialect.h"

#include <vector>

struct ColumnDef
{
    const char *name;
    ColumnType type;
    int size = 0;                    // characters, for ColumnType::Text
    const char *defaultName = nullptr; // a named DEFAULT (0)
};

struct TableDef
{
    const char *name;
    const char *primaryKey; // constraint name; nullptr for a table without key
    std::vector<ColumnDef> columns;
};

struct IndexDef
{
    const char *name;
    const char *table;
    const char *columns; // comma separated
};

// Raised by one on every save; a save that finds another number than the one
// it read knows that someone else saved the row in between.
constexpr const char *RowVersionColumn = "ROW_VERSION";

// The tables in creation order, with their columns in order.
const std::vector<TableDef> &schemaTables();
// Indexes for lookups over years of bills and for every lookup by name; the
// keys are part of the tables.
const std::vector<IndexDef> &schemaIndexes();
