#pragma once

#include <QStringList>

class Database;
class Dialect;

// The database's tables, seed rows and version. The version lives in the
// database itself (SQLite's user_version, a comment on the PostgreSQL
// schema): 0 means the tables were never created.
namespace Schema {

// Raised by every upgrade step (SchemaUpgrades.cpp).
constexpr int CurrentVersion = 6;

// CREATE TABLE, CREATE INDEX and trigger statements in order, for one engine.
QStringList createStatements(const Dialect &dialect);

int version(Database &db);

// Creates every table, index and seed row in one transaction: a failure
// leaves the database as it was, so a retry starts from the same point.
void create(Database &db);

// Brings an existing database to the current version, one step after the
// other, each in a transaction of its own: a failing step throws DbError and
// leaves the database at the version before it. Throws DbError, without
// writing anything, when the database holds no tables or comes from a newer
// program.
void upgrade(Database &db);

} // namespace Schema
