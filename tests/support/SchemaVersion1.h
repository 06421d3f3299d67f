#pragma once

#include "data/Money.h"

#include <QVariant>

class Database;

// A database as version 1 of the program left it: its tables, indexes and
// seed rows, and version 1 recorded. For the tests of the upgrade steps.
void createSchemaVersion1(Database &db);

// An amount as version 1 bound it into a money column.
QVariant moneyAsVersion1Stored(const Money &value);
