#pragma once

#include <QString>

#include <functional>

class Database;
class Money;
class Query;

// The exact total of price × quantity × discount × 0.1 over the live lines of
// live bills that `condition` selects, computed by the database in whole
// numbers on both engines. The condition is SQL over the line (alias A) and
// its bill (alias O), with placeholders that `bindValues` fills; empty for
// all of them:
//
//     sumLineAmounts(db, "O.S_O_TYPE = :type AND O.S_O_DATE BETWEEN :from AND :to",
//                    [&](Query &q) { q.bind(":type", 3).bind(":from", from).bind(":to", to); });
//
// A grouped query sums the same way with Dialect::lineAmountSum and reads the
// result with Query::lineAmountSum. Throws DbError, also past the range of
// Money.
Money sumLineAmounts(Database &db, const QString &condition,
                     const std::function<void(Query &)> &bindValues = {});
