/*
 * Loads, checks and stores the header row of a bill in Orders. Each save first runs
 * billHeaderProblem on the entries. Inside one Transaction it then rechecks that the chosen
 * handler, partner or returned bill is still live, writes the row through insertRow or
 * updateLoadedRow, adds the log row and commits. Every refusal returns a SavedBill carrying only a
 * problem text, before anything is written. The private helpers supply the live-row lookups and
 * the refusal messages.
 */
#include "books/BillHeader.h"

#include "books/BillNumberLock.h"
#include "books/BookTexts.h"
#include "data/Dialect.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace Books {

namespace {

// Names the table, its key column and its exist flag for insertRow and updateLoadedRow.
const RowTable OrdersTable{QStringLiteral("Orders"), QStringLiteral("S_O_ID"), QStringLiteral("S_O_EXIST")};

bool blank(const QString &text)
{
    // Text made only of spaces counts as blank.
    return text.trimmed().isEmpty();
}

// The name of a live row, or nothing when it was deleted meanwhile.
std::optional<QString> liveName(Database &db, const QString &sql, qint64 id)
{
    Query q(db, sql);
    q.bind(QStringLiteral(":id"), id).exec();
    // No row means the key was deleted or never existed; each caller turns that into its own gone
    // message.
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("name"));
}

std::optional<QString> liveHandler(Database &db, qint64 id)
{
    return liveName(db, QStringLiteral("SELECT E_NAME AS name FROM Employees WHERE E_EXIST=0 AND E_ID=:id"), id);
}

std::optional<QString> livePartner(Database &db, BillType type, qint64 id)
{
    return liveName(db,
                    tradesWithSupplier(type)
                        ? QStringLiteral("SELECT M_NAME AS name FROM Manufactory WHERE M_EXIST=0 AND M_ID=:id")
                        : QStringLiteral("SELECT C_NAME AS name FROM Customers WHERE C_EXIST=0 AND C_ID=:id"),
                    id);
}

QString handlerGoneMessage()
{
    return QStringLiteral("所选的员工已被删除，请关闭窗口后重新选择");
}

QString partnerGoneMessage()
{
    return QStringLiteral("所选的交易对象已被删除，请关闭窗口后重新选择");
}

QString returnedBillGoneMessage()
{
    return QStringLiteral("所选的帐单已被删除，请关闭窗口后重新选择");
}

SavedBill refused(const QString &problem)
{
    // Only problem is set, so saved() is false and every other field keeps its default.
    SavedBill result;
    result.problem = problem;
    return result;
}

bool numberInUse(Database &db, const QString &serial)
{
    // The check spans bills of every type, not just the new bill's, and LIMIT 1 stops at the first
    // live match.
    Query q(db, QStringLiteral("SELECT S_O_ID FROM Orders WHERE S_O_EXIST=0 AND S_O_SERIAL=:serial LIMIT 1"));
    q.bind(QStringLiteral(":serial"), serial).exec();
    return q.next();
}

} // namespace

QTime billTimeOfDay()
{
    return QTime(23, 33, 7, 700);
}

QDateTime billDateTime(QDate day)
{
    return QDateTime(day, billTimeOfDay());
}

std::optional<LoadedBill> loadBill(Database &db, qint64 billId)
{
    // The supplier and customer joins each carry a type condition, so only the one matching the
    // bill's type can find a name and the other column stays null.
    Query q(db, QStringLiteral(
        "SELECT O.S_O_ID, O.ROW_VERSION, O.S_O_TYPE, O.S_O_SERIAL, O.S_O_DATE, O.S_O_REMARK, O.S_O_E_ID, "
        "O.S_O_C_ID, E.E_NAME, M.M_NAME, C.C_NAME FROM Orders O "
        "LEFT JOIN Employees E ON E.E_ID=O.S_O_E_ID "
        "LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID AND O.S_O_TYPE IN (1, 2) "
        "LEFT JOIN Customers C ON C.C_ID=O.S_O_C_ID AND O.S_O_TYPE IN (3, 4) "
        "WHERE O.S_O_EXIST=0 AND O.S_O_ID=:id"));
    q.bind(QStringLiteral(":id"), billId).exec();
    if (!q.next())
        return std::nullopt;
    const std::optional<BillType> type = typeOfCode(q.integer(QStringLiteral("S_O_TYPE")));
    // A type code outside 1 to 4 makes the bill unloadable, the same as a missing one.
    if (!type)
        return std::nullopt;
    LoadedBill bill;
    bill.row = {q.integer(QStringLiteral("S_O_ID")), q.integer(rowVersionColumn())};
    bill.type = *type;
    bill.serial = q.text(QStringLiteral("S_O_SERIAL"));
    bill.date = q.dateTime(QStringLiteral("S_O_DATE"));
    bill.remark = q.text(QStringLiteral("S_O_REMARK"));
    bill.handlerId = q.integer(QStringLiteral("S_O_E_ID"));
    bill.handlerName = q.text(QStringLiteral("E_NAME"));
    bill.partnerId = q.integer(QStringLiteral("S_O_C_ID"));
    bill.partnerName = q.text(tradesWithSupplier(*type) ? QStringLiteral("M_NAME") : QStringLiteral("C_NAME"));
    return bill;
}

QString billHeaderProblem(BillType type, bool isNew, const BillHeaderEntries &entries)
{
    if (isReturn(type)) {
        // The dialog's one list stands for the bill returned against (new)
        // or for the partner (edit); either way the message asks for the number.
        const bool chosen = isNew ? entries.returnedBillId != 0 : entries.partnerId != 0;
        return chosen ? QString() : enterBillNumberMessage();
    }
    if (isNew && blank(entries.serial))
        return enterBillNumberMessage();
    if (entries.partnerId == 0)
        return choosePartnerMessage();
    return {};
}

TOrder SavedBill::order() const
{
    // The bill's key is passed as text.
    return {serial, handlerName, date, QString::number(row.id)};
}

SavedBill saveNewBill(Database &db, BillType type, const BillHeaderEntries &entries)
{
    // Entry checks run before the transaction opens, so a form problem never reaches the database.
    if (const QString problem = billHeaderProblem(type, true, entries); !problem.isEmpty())
        return refused(problem);

    Transaction t(db);
    SavedBill bill;
    bill.type = type;
    bill.date = billDateTime(entries.date);
    qint64 partnerId = entries.partnerId;
    if (isReturn(type)) {
        // The returned bill must still be live and of the returned type; any other id counts as
        // gone. Its number and partner then replace whatever the entries hold.
        Query q(db, QStringLiteral("SELECT S_O_SERIAL, S_O_C_ID FROM Orders "
                                   "WHERE S_O_EXIST=0 AND S_O_ID=:id AND S_O_TYPE=:type"));
        q.bind(QStringLiteral(":id"), entries.returnedBillId)
            .bind(QStringLiteral(":type"), typeCode(returnedType(type)))
            .exec();
        if (!q.next())
            return refused(returnedBillGoneMessage());
        bill.serial = q.text(QStringLiteral("S_O_SERIAL"));
        partnerId = q.integer(QStringLiteral("S_O_C_ID"));
    } else {
        bill.serial = entries.serial;
        // The lock comes before the duplicate check. A second client saving the same number waits
        // here until the first commits, then finds that bill in numberInUse. Swapping the two
        // steps would let both clients pass the check.
        lockBillNumber(db, bill.serial);
        if (numberInUse(db, bill.serial))
            return refused(duplicateNumberMessage(bill.serial));
        if (!livePartner(db, type, partnerId))
            return refused(partnerGoneMessage());
    }
    // The handler is checked for every type, after the partner, so a partner problem is reported
    // first.
    const std::optional<QString> handler = liveHandler(db, entries.handlerId);
    if (!handler)
        return refused(handlerGoneMessage());
    bill.handlerName = *handler;

    const qint64 id = insertRow(db, OrdersTable,
                                {{QStringLiteral("S_O_SERIAL"), bill.serial},
                                 {QStringLiteral("S_O_TYPE"), typeCode(type)},
                                 {QStringLiteral("S_O_DATE"), Dialect::toDb(bill.date)},
                                 {QStringLiteral("S_O_C_ID"), partnerId},
                                 {QStringLiteral("S_O_E_ID"), entries.handlerId},
                                 {QStringLiteral("S_O_REMARK"), entries.remark}});
    // The fresh row is recorded with version 0.
    bill.row = {id, 0};
    // The log row is written before commit, inside the same transaction as the bill.
    writeLog(db, billHeaderSavedLog());
    t.commit();
    return bill;
}

SavedBill saveEditedBill(Database &db, const LoadedBill &loaded, const BillHeaderEntries &entries)
{
    if (const QString problem = billHeaderProblem(loaded.type, false, entries); !problem.isEmpty())
        return refused(problem);

    Transaction t(db);
    SavedBill bill;
    bill.type = loaded.type;
    // Number and type come from the loaded bill; when editing, the entries' serial and
    // returnedBillId are ignored.
    bill.serial = loaded.serial;
    bill.date = billDateTime(entries.date);
    // An edited bill's partner is checked against the table its loaded type trades with, returns
    // included.
    if (!livePartner(db, loaded.type, entries.partnerId))
        return refused(partnerGoneMessage());
    const std::optional<QString> handler = liveHandler(db, entries.handlerId);
    if (!handler)
        return refused(handlerGoneMessage());
    bill.handlerName = *handler;
    // The result carries the key and version just written, which a later edit of this bill must
    // start from.
    bill.row = updateLoadedRow(db, OrdersTable, loaded.row,
                               {{QStringLiteral("S_O_DATE"), Dialect::toDb(bill.date)},
                                {QStringLiteral("S_O_E_ID"), entries.handlerId},
                                {QStringLiteral("S_O_C_ID"), entries.partnerId},
                                {QStringLiteral("S_O_REMARK"), entries.remark}});
    writeLog(db, billHeaderSavedLog());
    t.commit();
    return bill;
}

} // namespace Books
