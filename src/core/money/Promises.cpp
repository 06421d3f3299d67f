/*
 * Keeps the agreed payment dates (PromiseDate) of one side, customers or suppliers, told apart by
 * PD_TYPE holding the side code. Listing and loading join the side's partner table and Employees
 * by inner joins, so a row whose partner or handler is gone is not shown. Saving refuses a missing
 * partner, then in one transaction updates the selected row or inserts a new one, and logs.
 * Deleting logs and commits only when a row was removed.
 */
#include "money/Promises.h"

#include "data/Dialect.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "money/FundsTexts.h"

namespace Funds {

namespace {

const RowTable PromiseTable{QStringLiteral("PromiseDate"), QStringLiteral("PD_ID"), QString()};

// Returns the partner column and the FROM clause together, so callers append the employee join
// right after it. Customers' names come from Customers and suppliers' from Manufactory, both
// matched on PD_C_ID.
QString partnerJoin(Side side)
{
    return side == Side::Customers ? QStringLiteral("C.C_NAME AS PARTNER FROM PromiseDate P "
                                                    "JOIN Customers C ON P.PD_C_ID=C.C_ID ")
                                   : QStringLiteral("M.M_NAME AS PARTNER FROM PromiseDate P "
                                                    "JOIN Manufactory M ON P.PD_C_ID=M.M_ID ");
}

} // namespace

QList<PromiseRow> listPromises(Database &db, Side side)
{
    Query q(db, QStringLiteral("SELECT P.PD_ID, P.ROW_VERSION, P.PD_CHECK_DATE, P.PD_PRINCIPAL, E.E_NAME, P.PD_STATE, ")
                    + partnerJoin(side)
                    + QStringLiteral("JOIN Employees E ON E.E_ID=P.PD_E_ID WHERE P.PD_TYPE=:type ORDER BY P.PD_ID"));
    // The type filter keeps each side's list to its own agreements.
    q.bind(QStringLiteral(":type"), sideCode(side)).exec();
    QList<PromiseRow> rows;
    while (q.next())
        rows.append({{q.integer(QStringLiteral("PD_ID")), q.integer(QStringLiteral("ROW_VERSION"))},
                     q.text(QStringLiteral("PARTNER")),
                     q.dateTime(QStringLiteral("PD_CHECK_DATE")),
                     q.text(QStringLiteral("PD_PRINCIPAL")),
                     q.text(QStringLiteral("E_NAME")),
                     int(q.integer(QStringLiteral("PD_STATE")))});
    return rows;
}

std::optional<LoadedPromise> loadPromise(Database &db, Side side, qint64 id)
{
    Query q(db, QStringLiteral("SELECT P.ROW_VERSION, E.E_NAME, P.PD_CHECK_DATE, P.PD_STATE, P.PD_PHONE, P.PD_DATE, "
                               "P.PD_REMARK, P.PD_PRINCIPAL, ")
                    + partnerJoin(side)
                    + QStringLiteral("JOIN Employees E ON E.E_ID=P.PD_E_ID WHERE P.PD_TYPE=:type AND P.PD_ID=:id"));
    q.bind(QStringLiteral(":type"), sideCode(side)).bind(QStringLiteral(":id"), id).exec();
    // A row that is gone, or that belongs to the other side, gives no value.
    if (!q.next())
        return std::nullopt;
    return LoadedPromise{{id, q.integer(QStringLiteral("ROW_VERSION"))},
                         q.text(QStringLiteral("PARTNER")),
                         q.text(QStringLiteral("E_NAME")),
                         q.dateTime(QStringLiteral("PD_CHECK_DATE")),
                         int(q.integer(QStringLiteral("PD_STATE"))),
                         q.text(QStringLiteral("PD_PHONE")),
                         q.dateTime(QStringLiteral("PD_DATE")),
                         q.text(QStringLiteral("PD_REMARK")),
                         q.text(QStringLiteral("PD_PRINCIPAL"))};
}

QString savePromise(Database &db, Side side, const std::optional<LoadedRow> &selected, const PromiseEntries &e)
{
    // A partner key of 0 means none was chosen, and the check returns its message before any
    // write.
    if (e.partnerId == 0)
        return choosePromisePartnerMessage();
    // PD_STATE stores 1 for a voided agreement and 0 otherwise, and promiseStateText reads 0 as
    // 未结.
    const ColumnValues values = {
        {QStringLiteral("PD_CHECK_DATE"), Dialect::toDb(e.checkDate)},
        {QStringLiteral("PD_C_ID"), e.partnerId},
        {QStringLiteral("PD_PRINCIPAL"), e.principal},
        {QStringLiteral("PD_PHONE"), e.phone},
        {QStringLiteral("PD_E_ID"), e.handlerId},
        {QStringLiteral("PD_DATE"), Dialect::toDb(e.agreedOn)},
        {QStringLiteral("PD_REMARK"), e.remark},
        {QStringLiteral("PD_TYPE"), sideCode(side)},
        {QStringLiteral("PD_STATE"), e.voided ? 1 : 0},
    };
    Transaction t(db);
    if (selected) {
        // A row of the other side is never rewritten as one of this side.
        Query q(db, QStringLiteral("SELECT PD_ID FROM PromiseDate WHERE PD_ID=:id AND PD_TYPE=:type"));
        q.bind(QStringLiteral(":id"), selected->id).bind(QStringLiteral(":type"), sideCode(side)).exec();
        // Unlike saveExpense, a selected row that is gone, or that now belongs to the other side,
        // throws StaleRowError instead of being added anew. The transaction is left uncommitted.
        if (!q.next())
            throw StaleRowError();
        updateLoadedRow(db, PromiseTable, *selected, values);
    } else {
        insertRow(db, PromiseTable, values);
    }
    writeLog(db, promiseSavedLog());
    t.commit();
    return {};
}

// Deletes by key alone, whatever the row's side.
bool deletePromise(Database &db, qint64 id)
{
    Transaction t(db);
    Query q(db, QStringLiteral("DELETE FROM PromiseDate WHERE PD_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    // No row affected means it was already gone: false is returned without a log row or a commit.
    if (q.rowsAffected() < 1)
        return false;
    writeLog(db, promiseDeletedLog());
    t.commit();
    return true;
}

} // namespace Funds
