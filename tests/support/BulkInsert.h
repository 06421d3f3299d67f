#pragma once

#include <QStringList>
#include <QVariantList>

#include <functional>

class Database;

// Fills a table with many generated rows quickly: one transaction, one
// prepared INSERT of many rows at a time, reused. rowValues(i) gives row i's
// values in the order of columns, ready for the driver (a money value through
// Dialect::moneyToDb). Throws DbError.
void bulkInsert(Database &db, const QString &table, const QStringList &columns, int rowCount,
                const std::function<QVariantList(int)> &rowValues);
