// The sample company's trade: bills and their lines, written as they are
// planned.

#include "books/BillHeader.h"
#include "data/BatchInsert.h"
#include "data/Query.h"
#include "masterdata/SampleCompany.h"
#include "masterdata/SampleTradePlan.h"

#include <QTime>

namespace SampleCompany {

namespace {

// Bills a statement; their lines go a thousand a statement.
constexpr int BillsPerStatement = 250;
// Lines are batched apart from their bills, in statements of up to this many rows.
constexpr int LinesPerStatement = 1000;

// Reads the largest key in the table and falls back to 0 when the query returns no row.
qint64 highest(Database &db, const QString &table, const QString &key)
{
    // Table and column names are placed into the SQL text rather than bound, because a placeholder
    // can only stand for a value.
    Query q(db, QStringLiteral("SELECT MAX(%1) AS top FROM %2").arg(key, table));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("top")) : 0;
}

// The live rows above a key, or all live rows when none is above it.
std::vector<qint64> keysAbove(Database &db, const QString &table, const QString &key, const QString &exist,
                              qint64 above)
{
    // An empty exist column means no liveness filter; ProductSpec is read this way.
    const QString live = exist.isEmpty() ? QString() : QStringLiteral(" AND %1=0").arg(exist);
    std::vector<qint64> keys;
    // The first pass takes keys above the given floor. If it finds none, a second pass with floor
    // 0 takes every live row with a positive key. For example, with above=40 and live rows 1..40,
    // the first pass is empty and the second returns 1..40.
    for (const qint64 floor : {above, qint64(0)}) {
        Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 > :floor%3 ORDER BY %1").arg(key, table, live));
        q.bind(QStringLiteral(":floor"), floor).exec();
        while (q.next())
            keys.push_back(q.value(0).toLongLong());
        if (!keys.empty())
            break;
    }
    return keys;
}

// Maps bill types 1 to 4 onto their counters; any other type is counted as a customer return.
TradeCount &countOf(Summary &summary, int type)
{
    switch (type) {
    case 1:
        return summary.purchases;
    case 2:
        return summary.purchaseReturns;
    case 3:
        return summary.sales;
    default:
        return summary.customerReturns;
    }
}

} // namespace

// These keys are taken before new master data is added, so fillTrade can later prefer the rows
// added after them.
HighestKeys highestKeys(Database &db)
{
    HighestKeys keys;
    keys.employee = highest(db, QStringLiteral("Employees"), QStringLiteral("E_ID"));
    keys.customer = highest(db, QStringLiteral("Customers"), QStringLiteral("C_ID"));
    keys.supplier = highest(db, QStringLiteral("Manufactory"), QStringLiteral("M_ID"));
    keys.spec = highest(db, QStringLiteral("ProductSpec"), QStringLiteral("PSC_ID"));
    return keys;
}

void fillTrade(Database &db, const Options &options, const HighestKeys &before, quint32 seed, Summary &summary,
               const Progress &progress)
{
    // A zero or negative bill count returns before any table is read, so nothing is written.
    if (options.bills <= 0)
        return;
    TradeCast cast;
    cast.employees = keysAbove(db, QStringLiteral("Employees"), QStringLiteral("E_ID"), QStringLiteral("E_EXIST"),
                               before.employee);
    cast.customers = keysAbove(db, QStringLiteral("Customers"), QStringLiteral("C_ID"), QStringLiteral("C_EXIST"),
                               before.customer);
    cast.suppliers = keysAbove(db, QStringLiteral("Manufactory"), QStringLiteral("M_ID"), QStringLiteral("M_EXIST"),
                               before.supplier);
    cast.specs = keysAbove(db, QStringLiteral("ProductSpec"), QStringLiteral("PSC_ID"), QString(), before.spec);
    // When canTrade() is false, nothing is planned or written.
    if (!cast.canTrade())
        return;

    // The span ends on the given day or today. It starts the same calendar day years earlier plus
    // one, so years=2 covers exactly two years. Years of zero or less leave a single day.
    const QDate last = options.lastDay.isValid() ? options.lastDay : QDate::currentDate();
    const QDate first = options.years > 0 ? last.addYears(-options.years).addDays(1) : last;
    TradePlan plan(cast, options.bills, options.lines, first, last, seed);

    BatchInsert orders(db, QStringLiteral("Orders"),
                       {QStringLiteral("S_O_SERIAL"), QStringLiteral("S_O_TYPE"), QStringLiteral("S_O_DATE"),
                        QStringLiteral("S_O_C_ID"), QStringLiteral("S_O_E_ID"), QStringLiteral("S_O_REMARK"),
                        QStringLiteral("S_O_EXIST")},
                       BillsPerStatement);
    // takeKeys must return the new S_O_ID values in insertion order, because keys[i] is paired
    // with bills[i] below.
    orders.collectKeys(QStringLiteral("S_O_ID"));
    BatchInsert lines(db, QStringLiteral("AccoutList"),
                      {QStringLiteral("AL_O_ID"), QStringLiteral("PSC_ID"), QStringLiteral("AL_PRICE"),
                       QStringLiteral("AL_NUMBER"), QStringLiteral("AL_AGIO"), QStringLiteral("AL_EXIST")},
                      LinesPerStatement);

    // A statement's worth of bills at a time: their lines need their keys.
    std::vector<PlannedBill> bills(BillsPerStatement);
    int written = 0;
    // Each round plans up to BillsPerStatement bills, writes them, and only then queues their
    // lines, since lines need the new order keys.
    for (;;) {
        size_t planned = 0;
        while (planned < bills.size() && plan.next(bills[planned])) {
            const PlannedBill &bill = bills[planned++];
            orders.add(bill.serial)
                .add(bill.type)
                .add(Books::billDateTime(bill.date))
                .add(bill.partner)
                .add(bill.handler)
                .add(bill.remark)
                .add(bill.deleted);
        }
        // The plan is exhausted; no bills remain.
        if (planned == 0)
            break;
        // The orders must be flushed before takeKeys, or their keys would not exist yet.
        orders.flush();
        const std::vector<qint64> keys = orders.takeKeys();
        for (size_t i = 0; i < planned; ++i) {
            const PlannedBill &bill = bills[i];
            for (const PlannedLine &line : bill.lines)
                lines.add(keys[i]).add(line.spec).add(line.price).add(line.quantity).add(line.agio).add(line.deleted);
            TradeCount &count = countOf(summary, bill.type);
            ++count.bills;
            // Deleted bills and deleted lines are counted too.
            count.lines += qint64(bill.lines.size());
        }
        written += int(planned);
        // Reports the bills written so far against the plan's total.
        if (progress)
            progress(written, plan.billCount());
    }
    // Writes whatever lines the batch still holds once no bills remain.
    lines.flush();
}

} // namespace SampleCompany
