#pragma once

#include "data/Money.h"
#include "money/FundsSide.h"
#include "money/OpenAmounts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// Recording money against bills: a partner settled at once, or one payment
// on one bill number; the payments recorded, and their removal.
namespace Funds {

// What the by-partner tab shows of a partner before it is settled.
struct PartnerSummary
{
    OpenSum sum;
    std::optional<QDateTime> agreedDate; // the first agreement of the partner, whatever its state
};

PartnerSummary partnerSummary(Database &db, Side side, qint64 partnerId, const std::optional<DateRange> &range);

// The entries of a payment besides its bill and amount.
struct PaymentDetails
{
    qint64 handlerId = 0;
    QDateTime date;
    QString form;    // 支付形式: "月结", "现结" or "批结"
    int rebate = 0;  // 有无返点: 0 无, 1 有
    QString remark;
};

struct PartnerSettlement
{
    Side side = Side::Customers;
    qint64 partnerId = 0;
    std::optional<DateRange> range;
    PaymentDetails details; // rebate is always 0 here
};

struct SettlementResult
{
    int payments = 0;
    Money amount;
};

// Records what is open on every number of the partner, one payment per
// number (negative where the partner was overpaid; none where nothing is
// open), marks the partner's agreed dates of the side settled and logs it,
// all in one transaction. A second client settling the same partner at the
// same moment waits, then finds nothing open.
SettlementResult settlePartner(Database &db, const PartnerSettlement &settlement);

// The numbers the by-number tab offers for a partner, lowest main bill first.
QStringList dueNumbers(Database &db, Side side, qint64 partnerId, const std::optional<DateRange> &range);

// A lookup of one number of the partner: its main bill and what is due on it.
struct BillDue
{
    qint64 billId = 0;
    QString serial;
    QString handler;
    QDateTime date;
    Money total;
    Money due;
};

std::optional<BillDue> billDue(Database &db, Side side, qint64 partnerId, const QString &serial,
                               const std::optional<DateRange> &range);

struct BillPayment
{
    Side side = Side::Customers;
    qint64 partnerId = 0;          // 0: no partner chosen
    QString serial;                // the number chosen
    std::optional<BillDue> found;  // what the last lookup found
    QString amountText;
    PaymentDetails details;
};

// The message that stops the payment, or empty when it may be recorded.
QString billPaymentProblem(const BillPayment &payment);
// Records the payment against the bill found, with its log row, in one
// transaction; returns the problem that stopped it (a bill deleted since it
// was looked up, say), empty when recorded.
QString payBill(Database &db, const BillPayment &payment);

struct PaymentRow
{
    qint64 id = 0;
    QString partner; // "该单子已被删除" when the partner row is gone
    QString serial;
    Money amount;
    bool rebate = false;
    QString form;
    QString handler;
    QDateTime date;
};

// The payments of the side on live bills, lowest key first.
QList<PaymentRow> listPayments(Database &db, Side side);
// Removes the payment with its log row; false (and no log) when it was gone.
bool deletePayment(Database &db, qint64 paymentId);

} // namespace Funds
