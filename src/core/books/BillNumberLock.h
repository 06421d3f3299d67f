#pragma once

#include <QString>

class Database;

namespace Books {

// Taken inside the transaction that checks a new bill number and inserts
// the bill: two clients saving the same number take turns, and the second
// finds the first one's bill. Held until the transaction ends.
void lockBillNumber(Database &db, const QString &serial);

} // namespace Books
