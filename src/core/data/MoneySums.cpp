/*
 * Lets the database sum line amounts in one SELECT over live lines joined to live bills, then
 * decodes the single row through the dialect's exact sum reader.
 */
#include "data/MoneySums.h"

#include "data/Database.h"
#include "data/Money.h"
#include "data/Query.h"

Money sumLineAmounts(Database &db, const QString &condition, const std::function<void(Query &)> &bindValues)
{
    // A blank condition becomes 1 = 1 so the parenthesised clause stays valid SQL.
    Query q(db, QStringLiteral("SELECT %1 AS total FROM AccoutList A JOIN Orders O ON O.S_O_ID = A.AL_O_ID "
                               "WHERE A.AL_EXIST = 0 AND O.S_O_EXIST = 0 AND (%2)")
                    .arg(db.dialect().lineAmountSum(QStringLiteral("A")),
                         condition.trimmed().isEmpty() ? QStringLiteral("1 = 1") : condition));
    if (bindValues)
        bindValues(q);
    q.exec();
    q.next();
    return q.lineAmountSum(QStringLiteral("total"));
}
