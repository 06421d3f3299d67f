/*
 * Counts and soft-deletes what a BookDeletion covers: either one line, matched by id and row
 * version, or the live bills of a book, optionally narrowed to one number, together with their
 * live lines. countToDelete and markDeleted build their queries from the same billCondition and
 * bindBills. The count asked first and the marking done after it therefore cover the same rows.
 */
#include "books/BookDeletion.h"

#include "books/BookTexts.h"
#include "books/LineEdits.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace Books {

namespace {

// The live bills a Book or Number deletion covers (columns of Orders).
QString billCondition(const BookDeletion &d)
{
    QString condition;
    switch (d.book) {
    // The purchase book takes types 1 and 2, so deleting a purchase number also marks the purchase
    // returns that carry it; the return books stay within their own type.
    case BillType::Purchase: condition = QStringLiteral("S_O_EXIST=0 AND S_O_TYPE IN (1, 2)"); break;
    case BillType::Sale: condition = QStringLiteral("S_O_EXIST=0 AND S_O_TYPE IN (3, 4)"); break;
    case BillType::PurchaseReturn: condition = QStringLiteral("S_O_EXIST=0 AND S_O_TYPE=2"); break;
    case BillType::CustomerReturn: condition = QStringLiteral("S_O_EXIST=0 AND S_O_TYPE=4"); break;
    }
    // Book scope adds nothing here, so every live bill of the book matches.
    if (d.scope == DeletionScope::Number)
        condition += QStringLiteral(" AND S_O_SERIAL=:serial");
    return condition;
}

// Must follow every query built on billCondition; only the Number scope has a placeholder to bind.
void bindBills(Query &q, const BookDeletion &d)
{
    if (d.scope == DeletionScope::Number)
        q.bind(QStringLiteral(":serial"), d.serial);
}

} // namespace

DeletionCount countToDelete(Database &db, const BookDeletion &deletion)
{
    if (deletion.scope == DeletionScope::Line) {
        // The line counts only while its id, version and live flag all still match, giving 1 or 0
        // lines and never any bills.
        Query q(db, QStringLiteral("SELECT AL_ID FROM AccoutList WHERE AL_ID=:id AND ROW_VERSION=:version AND AL_EXIST=0"));
        q.bind(QStringLiteral(":id"), deletion.line.id).bind(QStringLiteral(":version"), deletion.line.version).exec();
        return {0, q.next() ? 1 : 0};
    }
    // The LEFT JOIN keeps bills that have no live line: a bill with 3 live lines and a bill with
    // none give 2 bills and 3 lines, because COUNT(A.AL_ID) skips the null row. DISTINCT is needed
    // because the join repeats a bill once per line.
    Query q(db, QStringLiteral("SELECT COUNT(DISTINCT S_O_ID) AS BILL_COUNT, COUNT(A.AL_ID) AS LINE_COUNT FROM Orders "
                               "LEFT JOIN AccoutList A ON A.AL_O_ID=S_O_ID AND A.AL_EXIST=0 WHERE ")
                    + billCondition(deletion));
    bindBills(q, deletion);
    q.exec();
    // An aggregate without GROUP BY yields one row; with no matching bills both counts are 0.
    q.next();
    return {q.integer(QStringLiteral("BILL_COUNT")), q.integer(QStringLiteral("LINE_COUNT"))};
}

DeletionCount markDeleted(Database &db, const BookDeletion &deletion)
{
    if (deletion.scope == DeletionScope::Line) {
        // deleteBillLine runs its own transaction and log row and throws StaleRowError, so
        // reaching the return means one line was marked.
        deleteBillLine(db, deletion.line);
        return {0, 1};
    }
    Transaction t(db);
    // Lines go first: their subquery selects bills by S_O_EXIST=0 and would find none once the
    // bills below were marked.
    Query lines(db, QStringLiteral("UPDATE AccoutList SET AL_EXIST=1, ROW_VERSION=ROW_VERSION+1 "
                                   "WHERE AL_EXIST=0 AND AL_O_ID IN (SELECT S_O_ID FROM Orders WHERE ")
                        + billCondition(deletion) + QLatin1Char(')'));
    bindBills(lines, deletion);
    lines.exec();
    // SQLite answers for the connection's latest statement: read it now.
    const qint64 linesMarked = lines.rowsAffected();
    Query bills(db, QStringLiteral("UPDATE Orders SET S_O_EXIST=1, ROW_VERSION=ROW_VERSION+1 WHERE ")
                        + billCondition(deletion));
    bindBills(bills, deletion);
    bills.exec();
    const DeletionCount marked{bills.rowsAffected(), linesMarked};
    // Deleting a number already gone marks 0 bills and writes no log row, though the transaction
    // still commits.
    if (marked.bills > 0)
        writeLog(db, billsDeletedLog());
    t.commit();
    return marked;
}

} // namespace Books
