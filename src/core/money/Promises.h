#pragma once

#include "data/StoredRow.h"
#include "money/FundsSide.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The dates agreed with partners for settling: customers paying (结帐),
// suppliers being paid (付款). A pending agreement due today reaches the
// start-of-day alert.
namespace Funds {

struct PromiseEntries
{
    qint64 partnerId = 0; // 0: no partner chosen
    QDateTime checkDate;  // the agreed date
    QString principal;
    QString phone;
    qint64 handlerId = 0;
    QDateTime agreedOn;
    QString remark;
    bool voided = false;  // 无效: stored as settled
};

struct PromiseRow
{
    LoadedRow row;
    QString partner;
    QDateTime checkDate;
    QString principal;
    QString handler;
    int state = 0;
};

// The agreements of the side whose partner and handler rows exist, lowest
// key first.
QList<PromiseRow> listPromises(Database &db, Side side);

struct LoadedPromise
{
    LoadedRow row;
    QString partner;
    QString handler;
    QDateTime checkDate;
    int state = 0;
    QString phone;
    QDateTime agreedOn;
    QString remark;
    QString principal;
};

// Nothing for a row of the other side or one gone.
std::optional<LoadedPromise> loadPromise(Database &db, Side side, qint64 id);

// Overwrites the selected agreement of the side, or adds one when none is
// selected; with its log row. Returns the message that stopped it, empty
// when stored. Throws StaleRowError when the selected row was changed or
// removed meanwhile, or is of the other side.
QString savePromise(Database &db, Side side, const std::optional<LoadedRow> &selected, const PromiseEntries &entries);

// false (and no log) when the row was gone.
bool deletePromise(Database &db, qint64 id);

} // namespace Funds
