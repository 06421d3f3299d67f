/*
 * Records payments against the bills of one side (customers or suppliers), computing what is open
 * from openNumbers. settlePartner takes a per-partner lock inside its transaction, then writes one
 * Payment row per open number, marks the partner's PromiseDate rows settled and logs. payBill
 * checks the entries with billPaymentProblem and confirms the bill is still live before its single
 * insert. listPayments and deletePayment read and remove the rows written here. A return before
 * commit leaves that transaction uncommitted and writes no log.
 */
#include "money/Settlement.h"

#include "data/Database.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "money/FundsTexts.h"

namespace Funds {

namespace {

// Any fixed number, the same for every client: it names the kind of key.
constexpr int PartnerSettlementLockSpace = 0x5061; // "Pa"

// Held until the transaction ends: two clients settling one partner take
// turns, and the second computes from what the first recorded.
void lockPartner(Database &db, Side side, qint64 partnerId)
{
    // An empty statement means the dialect offers no such lock, and settling then goes ahead
    // unlocked.
    const QString sql = db.dialect().lockTextKey(PartnerSettlementLockSpace);
    if (sql.isEmpty())
        return;
    // The key joins the side code and the partner id with a colon, so one partner id on the two
    // sides takes two different locks.
    Query(db, sql).bind(QStringLiteral(":lock_key"), QStringLiteral("%1:%2").arg(sideCode(side)).arg(partnerId)).exec();
}

void insertPayment(Database &db, Side side, qint64 billId, Money amount, const PaymentDetails &d)
{
    // Any nonzero rebate is stored as 1, a null remark as an empty text, and the side code goes
    // into P_TYPE.
    Query(db, QStringLiteral("INSERT INTO Payment (P_O_ID, P_MONEY, P_E_ID, P_DATE, P_MODE, P_RETURN, P_REMARK, P_TYPE) "
                             "VALUES (:bill, :money, :handler, :date, :form, :rebate, :remark, :type)"))
        .bind(QStringLiteral(":bill"), billId)
        .bind(QStringLiteral(":money"), amount)
        .bind(QStringLiteral(":handler"), d.handlerId)
        .bind(QStringLiteral(":date"), d.date)
        .bind(QStringLiteral(":form"), d.form)
        .bind(QStringLiteral(":rebate"), d.rebate != 0 ? 1 : 0)
        .bind(QStringLiteral(":remark"), d.remark.isNull() ? QStringLiteral("") : d.remark)
        .bind(QStringLiteral(":type"), sideCode(side))
        .exec();
}

} // namespace

PartnerSummary partnerSummary(Database &db, Side side, qint64 partnerId, const std::optional<DateRange> &range)
{
    PartnerSummary summary;
    // The sum covers every open number of the partner within the range; no serial is given.
    summary.sum = sumOf(openNumbers(db, side, {partnerId, range, {}}));
    // Only the first row by key is read, and its state is not filtered, so a settled agreement can
    // still be shown.
    Query q(db, QStringLiteral("SELECT PD_CHECK_DATE FROM PromiseDate WHERE PD_C_ID=:partner AND PD_TYPE=:type "
                               "ORDER BY PD_ID"));
    q.bind(QStringLiteral(":partner"), partnerId).bind(QStringLiteral(":type"), sideCode(side)).exec();
    // With no agreement for the partner, agreedDate stays empty.
    if (q.next())
        summary.agreedDate = q.dateTime(QStringLiteral("PD_CHECK_DATE"));
    return summary;
}

SettlementResult settlePartner(Database &db, const PartnerSettlement &s)
{
    Transaction t(db);
    // The lock comes before openNumbers is read, so a second client waits and then sees the first
    // client's payments.
    lockPartner(db, s.side, s.partnerId);
    SettlementResult result;
    PaymentDetails details = s.details;
    // Settlement payments never carry a rebate, whatever the caller passed.
    details.rebate = 0;
    for (const OpenNumber &n : openNumbers(db, s.side, {s.partnerId, s.range, {}})) {
        const Money open = n.open();
        // Only zero is skipped; negative amounts are paid back. For example, open amounts of 100,
        // 0 and -20 give 2 payments totalling 80.
        if (open == Money())
            continue;
        insertPayment(db, s.side, n.mainBillId, open, details);
        ++result.payments;
        result.amount += open;
    }
    // Marks every agreement of the partner on this side, whatever the range, even when no payment
    // was written. The version bump lets an edit of such a row that is already open be detected as
    // stale.
    Query(db, QStringLiteral("UPDATE PromiseDate SET PD_STATE=1, ROW_VERSION=ROW_VERSION+1 "
                             "WHERE PD_C_ID=:partner AND PD_TYPE=:type"))
        .bind(QStringLiteral(":partner"), s.partnerId)
        .bind(QStringLiteral(":type"), sideCode(s.side))
        .exec();
    writeLog(db, partnerSettledLog());
    t.commit();
    return result;
}

QStringList dueNumbers(Database &db, Side side, qint64 partnerId, const std::optional<DateRange> &range)
{
    QStringList numbers;
    for (const OpenNumber &n : openNumbers(db, side, {partnerId, range, {}}))
        numbers << n.serial;
    return numbers;
}

std::optional<BillDue> billDue(Database &db, Side side, qint64 partnerId, const QString &serial,
                               const std::optional<DateRange> &range)
{
    // An empty number finds nothing, without a query.
    if (serial.isEmpty())
        return std::nullopt;
    const QList<OpenNumber> found = openNumbers(db, side, {partnerId, range, serial});
    if (found.isEmpty())
        return std::nullopt;
    // If several rows match, the first one found is used.
    const OpenNumber &n = found.first();
    return BillDue{n.mainBillId, n.serial, n.handler, n.mainBillDate, n.total, n.due()};
}

QString billPaymentProblem(const BillPayment &p)
{
    // The checks run in a fixed order, and only the first failing check's message is returned.
    if (p.partnerId == 0)
        return choosePayingPartnerMessage();
    // Only the bill the last lookup found for the number chosen takes the
    // payment: a lookup that found nothing leaves no bill to pay.
    if (p.serial.isEmpty() || !p.found || p.found->serial.compare(p.serial, Qt::CaseInsensitive) != 0)
        return chooseBillNumberMessage();
    // An amount made only of spaces counts as missing.
    if (p.amountText.trimmed().isEmpty())
        return enterPaymentAmountMessage();
    bool ok = false;
    // The parsed value is discarded here; payBill parses the text again.
    Money::fromText(p.amountText.trimmed(), &ok);
    if (!ok)
        return enterValidAmountMessage();
    return {};
}

QString payBill(Database &db, const BillPayment &p)
{
    if (const QString problem = billPaymentProblem(p); !problem.isEmpty())
        return problem;
    // The amount is kept to two decimal places before it is stored.
    const Money amount = Money::fromText(p.amountText.trimmed()).rounded(2);
    Transaction t(db);
    // The bill must still exist and be of the side's main bill type. A bill deleted since the
    // lookup returns billGoneMessage with nothing written.
    Query live(db, QStringLiteral("SELECT S_O_ID FROM Orders WHERE S_O_ID=:id AND S_O_EXIST=0 AND S_O_TYPE=:type"));
    live.bind(QStringLiteral(":id"), p.found->billId)
        .bind(QStringLiteral(":type"), Books::typeCode(mainType(p.side)))
        .exec();
    if (!live.next())
        return billGoneMessage();
    insertPayment(db, p.side, p.found->billId, amount, p.details);
    writeLog(db, billPaidLog());
    t.commit();
    return {};
}

QList<PaymentRow> listPayments(Database &db, Side side)
{
    // The side chooses the partner table. The left joins keep a payment whose employee or partner
    // row is missing.
    const QString partner = side == Side::Customers
        ? QStringLiteral("X.C_NAME AS PARTNER FROM Payment P LEFT JOIN Employees E ON E.E_ID=P.P_E_ID "
                         "LEFT JOIN Orders O ON O.S_O_ID=P.P_O_ID LEFT JOIN Customers X ON X.C_ID=O.S_O_C_ID ")
        : QStringLiteral("X.M_NAME AS PARTNER FROM Payment P LEFT JOIN Employees E ON E.E_ID=P.P_E_ID "
                         "LEFT JOIN Orders O ON O.S_O_ID=P.P_O_ID LEFT JOIN Manufactory X ON X.M_ID=O.S_O_C_ID ");
    // The S_O_EXIST test in WHERE drops payments whose bill row is missing or flagged.
    Query q(db, QStringLiteral("SELECT P.P_ID, O.S_O_SERIAL, P.P_MONEY, P.P_RETURN, P.P_MODE, E.E_NAME, P.P_DATE, ")
                    + partner + QStringLiteral("WHERE P.P_TYPE=:type AND O.S_O_EXIST=0 ORDER BY P.P_ID"));
    q.bind(QStringLiteral(":type"), sideCode(side)).exec();
    QList<PaymentRow> rows;
    while (q.next()) {
        PaymentRow r;
        r.id = q.integer(QStringLiteral("P_ID"));
        r.partner = q.text(QStringLiteral("PARTNER"));
        // A missing partner name is shown as the bill-gone text.
        if (r.partner.isEmpty())
            r.partner = billGoneText();
        r.serial = q.text(QStringLiteral("S_O_SERIAL"));
        r.amount = q.money(QStringLiteral("P_MONEY"));
        r.rebate = q.integer(QStringLiteral("P_RETURN")) != 0;
        r.form = q.text(QStringLiteral("P_MODE"));
        r.handler = q.text(QStringLiteral("E_NAME"));
        r.date = q.dateTime(QStringLiteral("P_DATE"));
        rows.append(r);
    }
    return rows;
}

bool deletePayment(Database &db, qint64 paymentId)
{
    Transaction t(db);
    Query q(db, QStringLiteral("DELETE FROM Payment WHERE P_ID=:id"));
    q.bind(QStringLiteral(":id"), paymentId).exec();
    // No row deleted returns false before the log is written and before commit.
    if (q.rowsAffected() < 1)
        return false;
    writeLog(db, paymentDeletedLog());
    t.commit();
    return true;
}

} // namespace Funds
