#pragma once

#include <span>

class Database;

// One step of the road from an older schema to the current one: applied to a
// database of version toVersion - 1, inside a transaction that also records
// toVersion, so that a failing step leaves the previous version in place.
//
// A step describes the change as it was when the step was written; it never
// reads the current table definitions, which later steps go on changing.
struct SchemaUpgrade
{
    int toVersion;
    void (*apply)(Database &db);
};

// The steps in order, the first to version 2, the last to
// Schema::CurrentVersion.
std::span<const SchemaUpgrade> schemaUpgrades();
