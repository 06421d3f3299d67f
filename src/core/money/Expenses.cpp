/*
 * Reads and writes the Payout table of general expenses. Employee and instrument (Credence) names
 * come in by left joins, so a row whose employee or instrument was removed still lists, with that
 * name empty. The list and the single load share one select. Saving checks the amount text before
 * touching the database. Saving and deleting each run in one transaction with their log row, and
 * commit only after both are written.
 */
#include "money/Expenses.h"

#include "data/Dialect.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "money/FundsTexts.h"

namespace Funds {

namespace {

const RowTable PayoutTable{QStringLiteral("Payout"), QStringLiteral("PAY_ID"), QString()};

// Ends with a space so that listExpenses and loadExpense can append their ORDER BY or WHERE clause
// directly.
const QString ListedColumns = QStringLiteral(
    "SELECT P.PAY_ID, P.ROW_VERSION, P.PAY_MONEY, C.CD_NAME, E.E_NAME, P.PAY_DATE, P.PAY_REASON, P.PAY_REMARK "
    "FROM Payout P LEFT JOIN Employees E ON P.PAY_E_ID=E.E_ID LEFT JOIN Credence C ON P.PAY_MODE=C.CD_ID ");

} // namespace

QList<Books::NamedKey> instrumentChoices(Database &db)
{
    Query q(db, QStringLiteral("SELECT CD_ID, CD_NAME FROM Credence ORDER BY CD_ID"));
    q.exec();
    QList<Books::NamedKey> choices;
    while (q.next())
        choices.append({q.integer(QStringLiteral("CD_ID")), q.text(QStringLiteral("CD_NAME"))});
    return choices;
}

QList<ExpenseRow> listExpenses(Database &db)
{
    Query q(db, ListedColumns + QStringLiteral("ORDER BY P.PAY_ID"));
    q.exec();
    QList<ExpenseRow> rows;
    // Each row keeps its key and ROW_VERSION, so a later save of it can tell whether another
    // client changed it in between.
    while (q.next())
        rows.append({{q.integer(QStringLiteral("PAY_ID")), q.integer(QStringLiteral("ROW_VERSION"))},
                     q.text(QStringLiteral("CD_NAME")),
                     q.money(QStringLiteral("PAY_MONEY")),
                     q.dateTime(QStringLiteral("PAY_DATE")),
                     q.text(QStringLiteral("E_NAME"))});
    return rows;
}

std::optional<LoadedExpense> loadExpense(Database &db, qint64 id)
{
    Query q(db, ListedColumns + QStringLiteral("WHERE P.PAY_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    // A row removed, or never stored, gives no value rather than a row of empty fields.
    if (!q.next())
        return std::nullopt;
    return LoadedExpense{{id, q.integer(QStringLiteral("ROW_VERSION"))},
                         q.text(QStringLiteral("E_NAME")),
                         q.text(QStringLiteral("CD_NAME")),
                         q.money(QStringLiteral("PAY_MONEY")),
                         q.dateTime(QStringLiteral("PAY_DATE")),
                         q.text(QStringLiteral("PAY_REASON")),
                         q.text(QStringLiteral("PAY_REMARK"))};
}

QString saveExpense(Database &db, const std::optional<LoadedRow> &selected, const ExpenseEntries &e)
{
    bool ok = false;
    const Money amount = Money::fromText(e.amountText.trimmed(), &ok);
    // Both a blank text and one that fromText rejects return the message, before any transaction
    // opens, so nothing is written or logged.
    if (e.amountText.trimmed().isEmpty() || !ok)
        return enterValidAmountMessage();
    const ColumnValues values = {
        {QStringLiteral("PAY_MONEY"), QVariant::fromValue(amount)},
        {QStringLiteral("PAY_E_ID"), e.handlerId},
        {QStringLiteral("PAY_MODE"), e.instrumentId},
        {QStringLiteral("PAY_DATE"), Dialect::toDb(e.date)},
        {QStringLiteral("PAY_REASON"), e.reason},
        {QStringLiteral("PAY_REMARK"), e.remark},
    };
    // The existence check, the write and the log row share this transaction, and commit is reached
    // only when all three succeed.
    Transaction t(db);
    bool overwrite = false;
    if (selected) {
        Query q(db, QStringLiteral("SELECT PAY_ID FROM Payout WHERE PAY_ID=:id"));
        q.bind(QStringLiteral(":id"), selected->id).exec();
        // The selected key is looked up again inside the transaction, so a row deleted since it
        // was listed is seen here.
        overwrite = q.next();
    }
    // A selected row removed meanwhile leaves nothing to overwrite: the
    // expense is added as a new one.
    if (overwrite)
        updateLoadedRow(db, PayoutTable, *selected, values);
    else
        insertRow(db, PayoutTable, values);
    writeLog(db, expenseSavedLog());
    t.commit();
    return {};
}

bool deleteExpense(Database &db, qint64 id)
{
    Transaction t(db);
    Query q(db, QStringLiteral("DELETE FROM Payout WHERE PAY_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    // A row already gone affects no row: false is returned before any log row is written, and
    // commit is never reached.
    if (q.rowsAffected() < 1)
        return false;
    writeLog(db, expenseDeletedLog());
    t.commit();
    return true;
}

} // namespace Funds
