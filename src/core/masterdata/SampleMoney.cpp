// The sample company's money: payments against its bills (most numbers
// settled, some in part, a few overpaid, the latest still open), general
// expenses every month and agreed settlement dates, a few of them due on the
// last day.

#include "data/BatchInsert.h"
#include "data/Query.h"
#include "masterdata/SampleCompany.h"
#include "money/OpenAmounts.h"

#include <QTime>

#include <algorithm>

namespace SampleCompany {

namespace {

// Rows per statement for the payment batch; the other batches use BatchInsert's default.
constexpr int PaymentsPerStatement = 500;
const char *const PaymentForms[] = {"月结", "现结", "批结"};
const char *const ExpenseReasons[] = {"房租", "水电费", "员工工资", "运输费", "办公用品", "通讯费", "招待费", "维修费"};

// A time between 08:00:00 and 17:59:59 on the given day.
QDateTime atWorkTime(QDate day, QRandomGenerator &random)
{
    return QDateTime(day, QTime(8 + random.bounded(10), random.bounded(60), random.bounded(60)));
}

// Collects the first column of each row as a key, in the query's order.
std::vector<qint64> liveKeys(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    std::vector<qint64> keys;
    while (q.next())
        keys.push_back(q.value(0).toLongLong());
    return keys;
}

// Pays against the open numbers of customers and then suppliers, deciding per number with one roll
// from 0 to 99 whether to skip it, pay half, overpay or settle it in full.
void fillPayments(Database &db, QDate last, const std::vector<qint64> &staff, QRandomGenerator &random,
                  Summary &summary)
{
    BatchInsert payments(db, QStringLiteral("Payment"),
                         {QStringLiteral("P_O_ID"), QStringLiteral("P_MONEY"), QStringLiteral("P_E_ID"),
                          QStringLiteral("P_DATE"), QStringLiteral("P_MODE"), QStringLiteral("P_RETURN"),
                          QStringLiteral("P_REMARK"), QStringLiteral("P_TYPE")},
                         PaymentsPerStatement);
    for (const Funds::Side side : {Funds::Side::Customers, Funds::Side::Suppliers}) {
        for (const Funds::OpenNumber &n : Funds::openNumbers(db, side, {0, std::nullopt, {}, true})) {
            const Money open = n.open();
            // Example with 1000 yuan open: roll 0–7 leaves it open, 8–19 pays 500, 20–24 pays
            // 1100, and 25 and above pays 1000.
            const int roll = random.bounded(100);
            // Numbers of the last two months are mostly still open.
            const bool recent = n.mainBillDate.date().daysTo(last) < 60;
            // Skips numbers with nothing open. Numbers under 60 days old are also skipped when the
            // roll is below 70, and any number is skipped when the roll is below 8.
            if (open <= Money() || (recent && roll < 70) || roll < 8)
                continue;
            Money amount = open;
            if (roll < 20)
                amount = std::max(Money::fromUnits(open.units() / 2).rounded(2), Money::fromYuan(1));
            else if (roll < 25)
                amount = (open + Money::fromUnits(open.units() / 10)).rounded(2);
            // Paid within 44 days of the main bill, but never later than the last day.
            const QDate paidOn = std::min(last, n.mainBillDate.date().addDays(random.bounded(45)));
            payments.add(n.mainBillId)
                .add(amount)
                .add(staff[random.bounded(int(staff.size()))])
                .add(atWorkTime(paidOn, random))
                .add(QString::fromUtf8(PaymentForms[random.bounded(3)]))
                .add(random.bounded(4) == 0 ? 1 : 0)
                .add(QString())
                .add(Funds::sideCode(side));
            ++summary.payments;
        }
    }
    // Writes the rows still held in the batch.
    payments.flush();
}

void fillExpenses(Database &db, QDate first, QDate last, const std::vector<qint64> &staff, QRandomGenerator &random,
                  Summary &summary)
{
    // Each expense needs a key from this table. With none, no expenses are written.
    const std::vector<qint64> instruments = liveKeys(db, QStringLiteral("SELECT CD_ID FROM Credence ORDER BY CD_ID"));
    if (instruments.empty())
        return;
    BatchInsert expenses(db, QStringLiteral("Payout"),
                         {QStringLiteral("PAY_MONEY"), QStringLiteral("PAY_E_ID"), QStringLiteral("PAY_MODE"),
                          QStringLiteral("PAY_DATE"), QStringLiteral("PAY_REASON"), QStringLiteral("PAY_REMARK")});
    // Walks calendar months from the month of first through last. Days drawn before first are
    // skipped, and days after last are clamped to last.
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
        // Two to four expenses a month.
        for (int i = 0, n = 2 + random.bounded(3); i < n; ++i) {
            const QDate day = std::min(last, month.addDays(random.bounded(month.daysInMonth())));
            if (day < first)
                continue;
            // A base of 200 to 8199 yuan, plus Money::fromUnits of 0 to 99 times 1000000.
            expenses.add(Money::fromYuan(200 + random.bounded(8000)) + Money::fromUnits(random.bounded(100) * 1000000))
                .add(staff[random.bounded(int(staff.size()))])
                .add(instruments[random.bounded(int(instruments.size()))])
                .add(atWorkTime(day, random))
                .add(QString::fromUtf8(ExpenseReasons[random.bounded(int(std::size(ExpenseReasons)))]))
                .add(QString());
            ++summary.expenses;
        }
    }
    expenses.flush();
}

// Gives about one in four partners made by this fill an agreed settlement date.
void fillPromises(Database &db, QDate last, const HighestKeys &before, const std::vector<qint64> &staff,
                  QRandomGenerator &random, Summary &summary)
{
    BatchInsert promises(db, QStringLiteral("PromiseDate"),
                         {QStringLiteral("PD_CHECK_DATE"), QStringLiteral("PD_C_ID"), QStringLiteral("PD_PRINCIPAL"),
                          QStringLiteral("PD_PHONE"), QStringLiteral("PD_E_ID"), QStringLiteral("PD_DATE"),
                          QStringLiteral("PD_REMARK"), QStringLiteral("PD_TYPE"), QStringLiteral("PD_STATE")});
    const struct
    {
        Funds::Side side;
        QString sql;
    } partners[] = {
        {Funds::Side::Customers,
         QStringLiteral("SELECT C_ID FROM Customers WHERE C_EXIST=0 AND C_ID > %1 ORDER BY C_ID").arg(before.customer)},
        {Funds::Side::Suppliers,
         QStringLiteral("SELECT M_ID FROM Manufactory WHERE M_EXIST=0 AND M_ID > %1 ORDER BY M_ID").arg(before.supplier)},
    };
    static const char *const Principals[] = {"王经理", "李主任", "张会计", "刘总", "陈出纳"};
    for (const auto &kind : partners) {
        int dueToday = 0;
        for (const qint64 partner : liveKeys(db, kind.sql)) {
            if (random.bounded(4) != 0)
                continue;
            // Two partners of each kind are due on the last day; the others
            // around it, the past ones mostly settled.
            const int offset = dueToday < 2 ? 0 : random.bounded(90) - 60;
            if (offset == 0)
                ++dueToday;
            const QDate due = last.addDays(offset);
            promises.add(atWorkTime(due, random))
                .add(partner)
                .add(QString::fromUtf8(Principals[random.bounded(5)]))
                .add(QStringLiteral("0%1-%2").arg(10 + random.bounded(890)).arg(20000000 + random.bounded(70000000)))
                .add(staff[random.bounded(int(staff.size()))])
                .add(atWorkTime(due.addDays(-random.bounded(30) - 1), random))
                .add(QString())
                .add(Funds::sideCode(kind.side))
                .add(offset < -7 && random.bounded(5) != 0 ? 1 : 0);
            ++summary.promises;
        }
    }
    promises.flush();
}

} // namespace

void fillMoney(Database &db, const Options &options, const HighestKeys &before, quint32 seed, Summary &summary)
{
    // Without bills, the whole money part is skipped.
    if (options.bills <= 0)
        return;
    // Only staff made by this fill handle payments, expenses and dates; without any, nothing is
    // written.
    const std::vector<qint64> staff = liveKeys(
        db, QStringLiteral("SELECT E_ID FROM Employees WHERE E_EXIST=0 AND E_ID > %1 ORDER BY E_ID").arg(before.employee));
    if (staff.empty())
        return;
    QRandomGenerator random(seed);
    const QDate last = options.lastDay.isValid() ? options.lastDay : QDate::currentDate();
    // With years > 0, the range starts the day after the same day years earlier, so it spans
    // exactly that many years. Otherwise it is the last day alone.
    const QDate first = options.years > 0 ? last.addYears(-options.years).addDays(1) : last;
    // All three share one generator, so this call order fixes the sequence of draws.
    fillPayments(db, last, staff, random, summary);
    fillExpenses(db, first, last, staff, random, summary);
    fillPromises(db, last, before, staff, random, summary);
}

} // namespace SampleCompany
