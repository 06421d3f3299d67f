#pragma once

#include "books/BillChoices.h"
#include "data/Money.h"
#include "data/StoredRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// General expenses: money paid out that belongs to no bill.
namespace Funds {

// The payment instruments (Credence), lowest key first.
QList<Books::NamedKey> instrumentChoices(Database &db);

struct ExpenseEntries
{
    QString amountText;
    qint64 handlerId = 0;
    qint64 instrumentId = 0;
    QDateTime date;
    QString reason;
    QString remark;
};

struct ExpenseRow
{
    LoadedRow row;
    QString instrument; // empty when the instrument was removed
    Money amount;
    QDateTime date;
    QString handler;
};

// Every expense, lowest key first.
QList<ExpenseRow> listExpenses(Database &db);

struct LoadedExpense
{
    LoadedRow row;
    QString handler;
    QString instrument;
    Money amount;
    QDateTime date;
    QString reason;
    QString remark;
};

std::optional<LoadedExpense> loadExpense(Database &db, qint64 id);

// Overwrites the selected row, or adds one when none is selected or the
// selected one was removed meanwhile; with its log row. Returns the message
// that stopped it (an amount that is no money), empty when stored. Throws
// StaleRowError when another client changed the selected row since it was
// listed.
QString saveExpense(Database &db, const std::optional<LoadedRow> &selected, const ExpenseEntries &entries);

// false (and no log) when the row was gone.
bool deleteExpense(Database &db, qint64 id);

} // namespace Funds
