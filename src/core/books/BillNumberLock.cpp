#include "books/BillNumberLock.h"

#include "data/Database.h"
#include "data/Query.h"

namespace Books {

namespace {

// Any fixed number, the same for every client: it names the kind of key.
constexpr int BillNumberLockSpace = 0x4f72; // "Or"

} // namespace

void lockBillNumber(Database &db, const QString &serial)
{
    const QString sql = db.dialect().lockTextKey(BillNumberLockSpace);
    if (sql.isEmpty())
        return;
    Query q(db, sql);
    q.bind(QStringLiteral(":lock_key"), serial).exec();
}

} // namespace Books
