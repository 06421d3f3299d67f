/*
 * Checks the funds functions against a scratch database: open amounts per bill number, settling a
 * partner, paying one bill by its number, listing and deleting payments, expenses, promised dates,
 * the start-of-day alert, generated sample data and the fixed texts. Each test opens its own
 * ScratchDatabase, fills it through Trade, calls the functions under test and reads the results
 * back. It checks them through the figures, paymentsOn, scalar and logRows helpers. The only
 * shared state is the current user id, set once in initTestCase. The concurrency test also opens a
 * second and third connection to the same scratch database from two threads.
 */
#include "BooksFixture.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/StoredRow.h"
#include "masterdata/SampleCompany.h"
#include "money/Expenses.h"
#include "money/FundsTexts.h"
#include "money/OpenAmounts.h"
#include "money/Promises.h"
#include "money/Settlement.h"
#include "shell/Alerts.h"

#include <QMutex>
#include <QTest>
#include <QThread>

#include <barrier>

using namespace Books;
using namespace BooksFixture;
using namespace Funds;

namespace {

// Bills are dated on Day, except the S-2 return and S-5, which are dated on Later. Two date ranges
// in the tests split them this way.
const QDate Day(2024, 3, 5), Later(2024, 5, 20);
// One time of day for every bill, so a range from 00:00 to 23:59:59 of a day holds all of that
// day's bills.
const QTime At(10, 30);

// A clerk, two customers and a supplier, one specification, and bills:
//   S-1  sale of 2 × 50 (100), half of it paid
//   S-2  sale of 40, returned whole
//   S-3  sale of 30, overpaid with 35
//   S-4  sale without live lines
//   S-5  sale of two lines of 12.5 each, paid in full
//   S-9  sale of the other customer (70)
//   P-1  purchase of 3 × 10 less a return of 10
struct Trade
{
    // Row ids of the people and the specification. They stay 0 until the constructor adds the
    // rows.
    qint64 clerk = 0, customer = 0, other = 0, supplier = 0, spec = 0;
    // Bill ids. s2return and p1return are return bills that carry the serials of S-2 and P-1, so
    // they count against those numbers rather than forming their own.
    qint64 s1 = 0, s2 = 0, s2return = 0, s3 = 0, s4 = 0, s5 = 0, s9 = 0, p1 = 0, p1return = 0;

    // Partners, clerk and specification are added first because every bill and line below refers
    // to their ids. addLine's fifth argument is the rebate in tenths, where 10 means full price.
    explicit Trade(Database &db)
    {
        clerk = addEmployee(db, QStringLiteral("张三"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        other = addCustomer(db, QStringLiteral("乙公司"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        spec = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        // S-1: 2 × 50 = 100 with 50 paid, so 50 stays open.
        s1 = sale(db, QStringLiteral("S-1"), customer, Day);
        addLine(db, s1, spec, yuan("50"), 2, 10);
        pay(db, s1, yuan("50"));
        s2 = sale(db, QStringLiteral("S-2"), customer, Day);
        addLine(db, s2, spec, yuan("40"), 1, 10);
        // The return is dated Later, so a range of Day alone leaves it out and S-2 then shows 40
        // again.
        s2return = addBill(db, BillType::CustomerReturn, QStringLiteral("S-2"), customer, clerk, QDateTime(Later, At));
        addLine(db, s2return, spec, yuan("40"), 1, 10);
        s3 = sale(db, QStringLiteral("S-3"), customer, Day);
        addLine(db, s3, spec, yuan("30"), 1, 10);
        // 35 paid against 30 gives an open amount of -5, the overpaid case.
        pay(db, s3, yuan("35"));
        s4 = sale(db, QStringLiteral("S-4"), customer, Day);
        // The extra trailing 1 leaves this line not live, so S-4 totals 0 although its price is
        // 99.
        addLine(db, s4, spec, yuan("99"), 1, 10, 1);
        s5 = sale(db, QStringLiteral("S-5"), customer, Later);
        // Two identical lines of 12.5. Both must count, giving 25, which the payment of 25 settles
        // exactly.
        addLine(db, s5, spec, yuan("12.5"), 1, 10);
        addLine(db, s5, spec, yuan("12.5"), 1, 10);
        pay(db, s5, yuan("25"));
        // The other customer's only bill. It lets the tests show that a partner filter excludes
        // it.
        s9 = sale(db, QStringLiteral("S-9"), other, Day);
        addLine(db, s9, spec, yuan("70"), 1, 10);
        // P-1 is 3 × 10 = 30 less the return of 1 × 10, so 20 is open on the suppliers' side.
        p1 = addBill(db, BillType::Purchase, QStringLiteral("P-1"), supplier, clerk, QDateTime(Day, At));
        addLine(db, p1, spec, yuan("10"), 3, 10);
        p1return = addBill(db, BillType::PurchaseReturn, QStringLiteral("P-1"), supplier, clerk, QDateTime(Day, At));
        addLine(db, p1return, spec, yuan("10"), 1, 10);
    }

    // Every sale is made by the clerk at the same time of day. Only serial, partner and date vary.
    qint64 sale(Database &db, const QString &serial, qint64 partner, QDate date) const
    {
        return addBill(db, BillType::Sale, serial, partner, clerk, QDateTime(date, At));
    }

    // Writes the Payment row directly with mode '现结' and no rebate, bypassing payBill. The payment
    // date is a year after Later, so any date range used on bills still counts these payments.
    // sideCode(side) fills P_TYPE: 0 for customers and 1 for suppliers, as the settlement and
    // supplier tests read it.
    void pay(Database &db, qint64 bill, Money amount, Side side = Side::Customers) const
    {
        Query(db, QStringLiteral("INSERT INTO Payment (P_O_ID, P_MONEY, P_E_ID, P_DATE, P_MODE, P_RETURN, P_REMARK, P_TYPE) "
                                 "VALUES (:b, :m, :e, :d, '现结', 0, '', :t)"))
            .bind(QStringLiteral(":b"), bill)
            .bind(QStringLiteral(":m"), amount)
            .bind(QStringLiteral(":e"), clerk)
            .bind(QStringLiteral(":d"), QDateTime(Later.addYears(1), At))
            .bind(QStringLiteral(":t"), sideCode(side))
            .exec();
    }

    // Payment details used by settlePartner and payBill. The mode '月结' and remark '备注' let a query
    // tell these payments apart from the fixture's '现结' ones. The fourth field is the rebate,
    // which ends up in P_RETURN.
    PaymentDetails details() const { return {clerk, QDateTime(Later, At), QStringLiteral("月结"), 0, QStringLiteral("备注")}; }
};

// "number: total / paid / open" per number.
QStringList figures(const QList<OpenNumber> &numbers)
{
    // Renders each number as "serial: total / paid / open" in plain text, so one QStringList
    // comparison checks the order and all three figures of every row at once.
    QStringList rows;
    for (const OpenNumber &n : numbers)
        rows << QStringLiteral("%1: %2 / %3 / %4")
                    .arg(n.serial, n.total.toPlainText(), n.paid.toPlainText(), n.open().toPlainText());
    return rows;
}

// Counts every Payment row on one bill id. Tests use it to see whether a call added a payment.
qint64 paymentsOn(Database &db, qint64 bill)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payment WHERE P_O_ID=%1").arg(bill));
}

// Inserts a promised date directly and returns its PD_ID. The due time goes into both
// PD_CHECK_DATE and PD_DATE under two placeholder names. The state defaults to 0, which is the
// unsettled state: settling flips it to 1.
qint64 addPromise(Database &db, Side side, qint64 partner, qint64 handler, const QDateTime &due, int state = 0)
{
    return Query(db, QStringLiteral("INSERT INTO PromiseDate (PD_CHECK_DATE, PD_C_ID, PD_PRINCIPAL, PD_PHONE, PD_E_ID, "
                                    "PD_DATE, PD_REMARK, PD_TYPE, PD_STATE) VALUES (:due, :p, '', '', :e, :due2, '', :t, :s)"))
        .bind(QStringLiteral(":due"), due)
        .bind(QStringLiteral(":due2"), due)
        .bind(QStringLiteral(":p"), partner)
        .bind(QStringLiteral(":e"), handler)
        .bind(QStringLiteral(":t"), sideCode(side))
        .bind(QStringLiteral(":s"), state)
        .execInsert(QStringLiteral("PD_ID"));
}

} // namespace

// Each private slot is one QtTest test function. The ones ending in _data supply rows to the slot
// of the same name.
class TestFunds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openAmountsPerNumber();
    void partnerRangeAndSideLimitTheBills();
    void deletedBillsAndTheirPaymentsLeftOut();
    void totalsOfReceivablesAndReceived();
    void settlingAPartnerRecordsEachOpenNumberOnce();
    void settlingASettledPartnerStillMarksItsDates();
    void settledToTheCentLeavesNothingOpen();
    void twoClientsSettlingOnePartnerRecordItOnce();
    void paymentByNumber_data();
    void paymentByNumber();
    void paymentByNumberAgainstTheBillFound();
    void paymentsListedAndDeleted();
    void partnerSummaryWithAgreedDate();
    void expensesSavedOverwrittenAndDeleted();
    void promisesSavedOverwrittenAndDeleted();
    void promisesReachTheStartOfDayAlert();
    void sampleCompanyHasMoneyInEveryState();
    void texts_data();
    void texts();
};

// Runs once before all tests, so every function that reads globals() sees user id "1".
void TestFunds::initTestCase()
{
    globals().currentUserId = QStringLiteral("1");
}

void TestFunds::openAmountsPerNumber()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // An empty filter means every partner of the side, any date and any serial. The rows come back
    // ordered by serial.
    const QList<OpenNumber> numbers = openNumbers(db, Side::Customers, {});
    // A fully returned sale is 0; an overpaid one is negative; a number
    // without live lines is 0; two equal lines both count.
    QCOMPARE(figures(numbers), QStringList({QStringLiteral("S-1: 100.00 / 50.00 / 50.00"),
                                            QStringLiteral("S-2: 0.00 / 0.00 / 0.00"),
                                            QStringLiteral("S-3: 30.00 / 35.00 / -5.00"),
                                            QStringLiteral("S-4: 0.00 / 0.00 / 0.00"),
                                            QStringLiteral("S-5: 25.00 / 25.00 / 0.00"),
                                            QStringLiteral("S-9: 70.00 / 0.00 / 70.00")}));
    // numbers[0] is S-1, the first serial in the list above.
    QCOMPARE(numbers[0].mainBillId, t.s1);
    QCOMPARE(numbers[0].partner, QStringLiteral("甲公司"));
    QCOMPARE(numbers[0].handler, QStringLiteral("张三"));
    // Display text pads the yuan part to three digits: -5 becomes "-￥005.00".
    QCOMPARE(numbers[2].open().toDisplayText(), QStringLiteral("-￥005.00"));
    // openAmountText adds the overpaid mark only to a negative amount. The positive S-1 below has
    // none.
    QCOMPARE(openAmountText(numbers[2].open()), QStringLiteral("-￥005.00（多付）"));
    QCOMPARE(openAmountText(numbers[0].open()), QStringLiteral("￥050.00"));
    // The suppliers' side lists only purchases: P-1 is 30 less its return of 10.
    QCOMPARE(figures(openNumbers(db, Side::Suppliers, {})), QStringList({QStringLiteral("P-1: 20.00 / 0.00 / 20.00")}));
}

void TestFunds::partnerRangeAndSideLimitTheBills()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // The filter is {partner, date range, serial}. Here only the partner is set, so of the fixture
    // only S-9 belongs to it.
    QCOMPARE(figures(openNumbers(db, Side::Customers, {t.other, std::nullopt, {}})),
             QStringList({QStringLiteral("S-9: 70.00 / 0.00 / 70.00")}));
    // The range leaves out the return of S-2 and the sale S-5, not the
    // payments dated after it.
    const DateRange march{QDateTime(Day, QTime(0, 0)), QDateTime(Day, QTime(23, 59, 59))};
    QCOMPARE(figures(openNumbers(db, Side::Customers, {t.customer, march, {}})),
             QStringList({QStringLiteral("S-1: 100.00 / 50.00 / 50.00"), QStringLiteral("S-2: 40.00 / 0.00 / 40.00"),
                          QStringLiteral("S-3: 30.00 / 35.00 / -5.00"), QStringLiteral("S-4: 0.00 / 0.00 / 0.00")}));
    // A range that holds only the return still lists its number, which a
    // live main bill carries: the return counts against it.
    const DateRange may{QDateTime(Later, QTime(0, 0)), QDateTime(Later, QTime(23, 59, 59))};
    QCOMPARE(figures(openNumbers(db, Side::Customers, {t.customer, may, QStringLiteral("S-2")})),
             QStringList({QStringLiteral("S-2: -40.00 / 0.00 / -40.00")}));
    // The serial filter ignores case: "s-3" finds S-3.
    QCOMPARE(figures(openNumbers(db, Side::Customers, {t.customer, std::nullopt, QStringLiteral("s-3")})),
             QStringList({QStringLiteral("S-3: 30.00 / 35.00 / -5.00")}));
}

void TestFunds::deletedBillsAndTheirPaymentsLeftOut()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // A deleted return counts no more; a deleted main bill takes its number
    // out; payments on a deleted bill are not counted.
    Query(db, QStringLiteral("UPDATE Orders SET S_O_EXIST=1 WHERE S_O_ID IN (%1, %2)").arg(t.s2return).arg(t.s1)).exec();
    // The last argument 1 adds this return already deleted. The 1000 paid on it must not reach
    // S-3's paid 35 below.
    const qint64 gone = addBill(db, BillType::CustomerReturn, QStringLiteral("S-3"), t.customer, t.clerk,
                                QDateTime(Day, At), 1);
    t.pay(db, gone, yuan("1000"));
    QCOMPARE(figures(openNumbers(db, Side::Customers, {t.customer, std::nullopt, {}})),
             QStringList({QStringLiteral("S-2: 40.00 / 0.00 / 40.00"), QStringLiteral("S-3: 30.00 / 35.00 / -5.00"),
                          QStringLiteral("S-4: 0.00 / 0.00 / 0.00"), QStringLiteral("S-5: 25.00 / 25.00 / 0.00")}));
    // listPayments leaves out payments on deleted bills. That drops S-1's 50 and the 1000 on the
    // deleted return, leaving the payments on S-3 and S-5.
    QStringList listed;
    for (const PaymentRow &p : listPayments(db, Side::Customers))
        listed << p.serial;
    QCOMPARE(listed, QStringList({QStringLiteral("S-3"), QStringLiteral("S-5")}));
}

void TestFunds::totalsOfReceivablesAndReceived()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // Totals per number are 100 + 0 + 30 + 0 + 25 = 155, and paid is 50 + 35 + 25 = 110.
    const OpenSum sum = sumOf(openNumbers(db, Side::Customers, {t.customer, std::nullopt, {}}));
    QCOMPARE(sum.total, yuan("155"));
    QCOMPARE(sum.paid, yuan("110"));
    // The overpaid number lowers what is open: 50 - 5.
    QCOMPARE(sum.open, yuan("45"));
}

void TestFunds::settlingAPartnerRecordsEachOpenNumberOnce()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // Two promises for the same partner id, one per side. Only the customers' one may be marked
    // settled.
    const qint64 promise = addPromise(db, Side::Customers, t.customer, t.clerk, QDateTime(Later, At));
    const qint64 otherSide = addPromise(db, Side::Suppliers, t.customer, t.clerk, QDateTime(Later, At));
    // Only S-1 (open 50) and S-3 (open -5) are not at zero. So two payments are recorded, for 50 +
    // (-5) = 45. Numbers at zero get no payment.
    const SettlementResult result = settlePartner(db, {Side::Customers, t.customer, std::nullopt, t.details()});
    QCOMPARE(result.payments, 2);
    QCOMPARE(result.amount, yuan("45"));
    QCOMPARE(paymentsOn(db, t.s1), 2);
    QCOMPARE(paymentsOn(db, t.s2) + paymentsOn(db, t.s2return) + paymentsOn(db, t.s4) + paymentsOn(db, t.s9), 0);
    // The overpayment is taken back by a negative payment.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payment WHERE P_O_ID=%1 AND P_MONEY < 0").arg(t.s3)), 1);
    // Both settlement payments carry the details' mode and remark, no rebate, and type 0 for
    // customers. The fixture's '现结' payments do not match this query.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payment WHERE P_MODE='月结' AND P_RETURN=0 AND P_TYPE=0 "
                                       "AND P_REMARK='备注'")),
             2);
    for (const OpenNumber &n : openNumbers(db, Side::Customers, {t.customer, std::nullopt, {}}))
        QCOMPARE(n.open(), Money());
    QCOMPARE(scalar(db, QStringLiteral("SELECT PD_STATE FROM PromiseDate WHERE PD_ID=%1").arg(promise)), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT PD_STATE FROM PromiseDate WHERE PD_ID=%1").arg(otherSide)), 0);
    QCOMPARE(logRows(db, partnerSettledLog()), 1);
}

// A partner with nothing open still has its promised dates marked settled. The settlement is still
// logged even though no payment is written.
void TestFunds::settlingASettledPartnerStillMarksItsDates()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    settlePartner(db, {Side::Customers, t.customer, std::nullopt, t.details()});
    // This promise is added after the first settlement, so only the second call can have marked
    // it.
    const qint64 promise = addPromise(db, Side::Customers, t.customer, t.clerk, QDateTime(Later, At));
    const qint64 before = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payment"));
    const SettlementResult again = settlePartner(db, {Side::Customers, t.customer, std::nullopt, t.details()});
    QCOMPARE(again.payments, 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payment")), before);
    QCOMPARE(scalar(db, QStringLiteral("SELECT PD_STATE FROM PromiseDate WHERE PD_ID=%1").arg(promise)), 1);
    QCOMPARE(logRows(db, partnerSettledLog()), 2);
}

void TestFunds::settledToTheCentLeavesNothingOpen()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // 0.3333 × 7 at 9.5 tenths is 2.216445: paid as 2.22 it is settled.
    const qint64 bill = t.sale(db, QStringLiteral("S-7"), t.other, Day);
    addLine(db, bill, t.spec, yuan("0.3333"), 7, 9.5);
    addLine(db, bill, t.spec, yuan("0.1"), 3, 10);
    t.pay(db, bill, yuan("2.52"));
    QList<OpenNumber> numbers = openNumbers(db, Side::Customers, {t.other, std::nullopt, QStringLiteral("S-7")});
    QCOMPARE(numbers.size(), 1);
    QCOMPARE(numbers[0].total, yuan("2.516445"));
    QCOMPARE(numbers[0].open(), Money());
    QCOMPARE(openAmountText(numbers[0].open()), QStringLiteral("￥000.00"));
    // Settling records the rest of S-9 only, to the cent.
    const SettlementResult result = settlePartner(db, {Side::Customers, t.other, std::nullopt, t.details()});
    QCOMPARE(result.payments, 1);
    QCOMPARE(paymentsOn(db, bill), 1);
    // S-8 alone is 2.216445. Settling pays it as 2.22 and leaves nothing open, so a further
    // settlement records no payment.
    const qint64 more = t.sale(db, QStringLiteral("S-8"), t.other, Day);
    addLine(db, more, t.spec, yuan("0.3333"), 7, 9.5);
    settlePartner(db, {Side::Customers, t.other, std::nullopt, t.details()});
    numbers = openNumbers(db, Side::Customers, {t.other, std::nullopt, QStringLiteral("S-8")});
    QCOMPARE(numbers[0].paid, yuan("2.22"));
    QCOMPARE(numbers[0].open(), Money());
    QCOMPARE(settlePartner(db, {Side::Customers, t.other, std::nullopt, t.details()}).payments, 0);
    // Half a cent: 0.105 is 0.11 to pay, and paid so it is settled, with no
    // overpaid cent left from the half.
    const qint64 half = t.sale(db, QStringLiteral("S-10"), t.other, Day);
    addLine(db, half, t.spec, yuan("0.105"), 1, 10);
    QCOMPARE(settlePartner(db, {Side::Customers, t.other, std::nullopt, t.details()}).amount, yuan("0.11"));
    numbers = openNumbers(db, Side::Customers, {t.other, std::nullopt, QStringLiteral("S-10")});
    QCOMPARE(numbers[0].open(), Money());
    QCOMPARE(openAmountText(numbers[0].open()), QStringLiteral("￥000.00"));
    QCOMPARE(settlePartner(db, {Side::Customers, t.other, std::nullopt, t.details()}).payments, 0);

    // The summary adds what it shows: three numbers of 0.105 each are
    // 0.33 in all (not 0.315 shown as 0.32), and total less paid is open.
    const qint64 third = t.sale(db, QStringLiteral("S-11"), t.other, Day);
    addLine(db, third, t.spec, yuan("0.105"), 1, 10);
    const qint64 fourth = t.sale(db, QStringLiteral("S-12"), t.other, Day);
    addLine(db, fourth, t.spec, yuan("0.105"), 1, 10);
    QList<OpenNumber> halves;
    for (const OpenNumber &n : openNumbers(db, Side::Customers, {t.other, std::nullopt, {}}))
        if (QStringList({QStringLiteral("S-10"), QStringLiteral("S-11"), QStringLiteral("S-12")}).contains(n.serial))
            halves << n;
    QCOMPARE(halves.size(), 3);
    const OpenSum sum = sumOf(halves);
    QCOMPARE(sum.total, yuan("0.33"));
    QCOMPARE(sum.paid, yuan("0.11"));
    QCOMPARE(sum.open, yuan("0.22"));
    QCOMPARE(sum.total - sum.paid, sum.open);
}

void TestFunds::twoClientsSettlingOnePartnerRecordItOnce()
{
    ScratchDatabase scratch;
    Database setup;
    scratch.open(setup);
    const Trade t(setup);
    // Each round both clients settle the same customer. The barrier counts the two threads.
    constexpr int Rounds = 6;
    std::barrier start(2);
    QMutex lock;
    QStringList errors;
    QList<int> recorded;
    // Each round both clients settle the customer at once; between rounds
    // one of them opens one more number for the next.
    auto client = [&](bool opensNext) {
        try {
            Database db;
            db.open(scratch.params());
            for (int round = 0; round < Rounds; ++round) {
                // Both threads leave here together, so their settlements overlap.
                start.arrive_and_wait();
                const SettlementResult r = settlePartner(db, {Side::Customers, t.customer, std::nullopt, t.details()});
                {
                    QMutexLocker locked(&lock);
                    recorded << r.payments;
                }
                // Both settlements are done before a new bill is added. Without this the new bill
                // could be settled in the round that opened it and upset the count.
                start.arrive_and_wait();
                // No bill is opened after the last round, since no later round would settle it.
                // That gives Rounds - 1 new bills.
                if (opensNext && round + 1 < Rounds) {
                    const qint64 bill = t.sale(db, QStringLiteral("R-%1").arg(round), t.customer, Day);
                    // 3.3333 × 3 at 9.5 tenths is 9.499905, which is open at cents until settled.
                    addLine(db, bill, t.spec, yuan("3.3333"), 3, 9.5);
                }
            }
        } catch (const DbError &e) {
            QMutexLocker locked(&lock);
            errors << e.driverMessage();
            start.arrive_and_drop();
        }
    };
    QThread *a = QThread::create(client, true);
    QThread *b = QThread::create(client, false);
    a->start();
    b->start();
    // Both threads must finish before the captured locals go out of scope and before the QThread
    // objects are deleted.
    a->wait();
    b->wait();
    delete a;
    delete b;
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(recorded.size(), 2 * Rounds);
    int total = 0;
    for (int n : recorded)
        total += n;
    // Two numbers were open at first and one more each later round;
    // whichever client came first recorded them.
    QCOMPARE(total, 2 + Rounds - 1);
    // The fixture payment plus exactly one settlement payment on each of S-1 and S-3.
    QCOMPARE(paymentsOn(setup, t.s1), 2);
    QCOMPARE(paymentsOn(setup, t.s3), 2);
    for (const OpenNumber &n : openNumbers(setup, Side::Customers, {t.customer, std::nullopt, {}}))
        QCOMPARE(n.open(), Money());
}

void TestFunds::paymentByNumber_data()
{
    // partner says whether a partner id is set. lookedUp says whether a billDue result is
    // attached. problem is the expected message, and empty means the payment is recorded.
    QTest::addColumn<bool>("partner");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("lookedUp");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("problem");
    // Everything else is valid, so the missing partner is the first check to fail.
    QTest::newRow("no partner") << false << "S-1" << true << "10" << choosePayingPartnerMessage();
    QTest::newRow("no number") << true << "" << true << "10" << chooseBillNumberMessage();
    QTest::newRow("lookup found nothing") << true << "S-1" << false << "10" << chooseBillNumberMessage();
    // The looked-up due is always S-1's, so typing S-3 does not match the bill found.
    QTest::newRow("found for another number") << true << "S-3" << true << "10" << chooseBillNumberMessage();
    // A blank amount counts as no amount, not as an invalid one.
    QTest::newRow("no amount") << true << "S-1" << true << " " << enterPaymentAmountMessage();
    QTest::newRow("two decimal points") << true << "S-1" << true << "1.2.3" << enterValidAmountMessage();
    QTest::newRow("letters") << true << "S-1" << true << "12元" << enterValidAmountMessage();
    QTest::newRow("recorded") << true << "S-1" << true << "20.5" << QString();
    QTest::newRow("recorded, case of the number aside") << true << "s-1" << true << "20.5" << QString();
}

void TestFunds::paymentByNumber()
{
    QFETCH(bool, partner);
    QFETCH(QString, serial);
    QFETCH(bool, lookedUp);
    QFETCH(QString, amount);
    QFETCH(QString, problem);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // BillPayment holds side, partner id, typed serial, looked-up due, amount text and details. A
    // partner id of 0 stands for none.
    BillPayment p{Side::Customers, partner ? t.customer : 0, serial, std::nullopt, amount, t.details()};
    // Rebate 1 must reach the new payment's P_RETURN, which the last check reads.
    p.details.rebate = 1;
    if (lookedUp)
        p.found = billDue(db, Side::Customers, t.customer, QStringLiteral("S-1"), std::nullopt);
    QCOMPARE(payBill(db, p), problem);
    if (!problem.isEmpty()) {
        // A rejected payment writes neither a payment nor a log row, leaving only the fixture's
        // payment on S-1.
        QCOMPARE(paymentsOn(db, t.s1), 1);
        QCOMPARE(logRows(db, billPaidLog()), 0);
        return;
    }
    QCOMPARE(paymentsOn(db, t.s1), 2);
    QCOMPARE(logRows(db, billPaidLog()), 1);
    const std::optional<BillDue> due = billDue(db, Side::Customers, t.customer, QStringLiteral("S-1"), std::nullopt);
    QVERIFY(due);
    // S-1 was open 50, and paying 20.5 leaves 29.5.
    QCOMPARE(due->due, yuan("29.5"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT P_RETURN FROM Payment WHERE P_MONEY=P_MONEY AND P_ID=(SELECT MAX(P_ID) FROM Payment)")), 1);
}

void TestFunds::paymentByNumberAgainstTheBillFound()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // S-3 is found with its total of 30 and its overpaid due of -5.
    std::optional<BillDue> due = billDue(db, Side::Customers, t.customer, QStringLiteral("S-3"), std::nullopt);
    QVERIFY(due);
    QCOMPARE(due->billId, t.s3);
    QCOMPARE(due->total, yuan("30"));
    QCOMPARE(due->due, yuan("-5"));
    QCOMPARE(due->handler, QStringLiteral("张三"));
    // shortDateText uses a two-digit year and no zero padding.
    QCOMPARE(shortDateText(due->date), QStringLiteral("24-3-5"));
    // The other customer's number is not found for this one.
    QVERIFY(!billDue(db, Side::Customers, t.customer, QStringLiteral("S-9"), std::nullopt));
    QCOMPARE(dueNumbers(db, Side::Customers, t.other, std::nullopt), QStringList({QStringLiteral("S-9")}));
    QCOMPARE(dueNumbers(db, Side::Suppliers, t.supplier, std::nullopt), QStringList({QStringLiteral("P-1")}));
    // A bill deleted after it was looked up takes nothing.
    Query(db, QStringLiteral("UPDATE Orders SET S_O_EXIST=1 WHERE S_O_ID=%1").arg(t.s3)).exec();
    QCOMPARE(payBill(db, {Side::Customers, t.customer, QStringLiteral("S-3"), due, QStringLiteral("5"), t.details()}),
             billGoneMessage());
    QCOMPARE(paymentsOn(db, t.s3), 1);
    // Suppliers' payments are of type 1.
    const std::optional<BillDue> purchase = billDue(db, Side::Suppliers, t.supplier, QStringLiteral("P-1"), std::nullopt);
    QVERIFY(purchase);
    QCOMPARE(purchase->due, yuan("20"));
    // A negative payment of -3 on P-1 is accepted and raises its due from 20 to 23.
    QCOMPARE(payBill(db, {Side::Suppliers, t.supplier, QStringLiteral("P-1"), purchase, QStringLiteral("-3"), t.details()}),
             QString());
    QCOMPARE(scalar(db, QStringLiteral("SELECT P_TYPE FROM Payment WHERE P_O_ID=%1").arg(t.p1)), 1);
    QCOMPARE(billDue(db, Side::Suppliers, t.supplier, QStringLiteral("P-1"), std::nullopt)->due, yuan("23"));
}

void TestFunds::paymentsListedAndDeleted()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // A supplier payment, so P_TYPE is 1 and it lists only on the suppliers' side.
    t.pay(db, t.p1, yuan("1234.5"), Side::Suppliers);
    // A partner row gone leaves the payment listed with the mark.
    Query(db, QStringLiteral("DELETE FROM Manufactory WHERE M_ID=%1").arg(t.supplier)).exec();
    const QList<PaymentRow> suppliers = listPayments(db, Side::Suppliers);
    QCOMPARE(suppliers.size(), 1);
    QCOMPARE(suppliers[0].partner, QStringLiteral("该单子已被删除"));
    // Amounts of four or more digits get thousands separators instead of the zero padding.
    QCOMPARE(suppliers[0].amount.toDisplayText(), QStringLiteral("￥1,234.50"));
    QCOMPARE(suppliers[0].form, QStringLiteral("现结"));
    QCOMPARE(suppliers[0].handler, QStringLiteral("张三"));
    const QList<PaymentRow> customers = listPayments(db, Side::Customers);
    // The customers' payments are the fixture's ones on S-1, S-3 and S-5.
    QCOMPARE(customers.size(), 3);
    QCOMPARE(customers[0].partner, QStringLiteral("甲公司"));
    // The first delete succeeds and logs. A second delete of the same id returns false and adds no
    // log row.
    QVERIFY(deletePayment(db, customers[0].id));
    QCOMPARE(logRows(db, paymentDeletedLog()), 1);
    QVERIFY(!deletePayment(db, customers[0].id));
    QCOMPARE(logRows(db, paymentDeletedLog()), 1);
    QCOMPARE(listPayments(db, Side::Customers).size(), 2);
}

void TestFunds::partnerSummaryWithAgreedDate()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // With no promise yet, agreedDate is empty. The open sum is the 45 from the totals test.
    PartnerSummary s = partnerSummary(db, Side::Customers, t.customer, std::nullopt);
    QCOMPARE(s.sum.open, yuan("45"));
    QVERIFY(!s.agreedDate);
    // The first agreement shows, settled or not.
    addPromise(db, Side::Customers, t.customer, t.clerk, QDateTime(QDate(2024, 7, 8), At), 1);
    addPromise(db, Side::Customers, t.customer, t.clerk, QDateTime(QDate(2024, 9, 9), At));
    s = partnerSummary(db, Side::Customers, t.customer, std::nullopt);
    QVERIFY(s.agreedDate);
    QCOMPARE(shortDateText(*s.agreedDate), QStringLiteral("24-7-8"));
    // Promises are kept per side, so the same partner id has none on the suppliers' side.
    QVERIFY(!partnerSummary(db, Side::Suppliers, t.customer, std::nullopt).agreedDate);
    // A partner without bills sums to nothing.
    const qint64 idle = addCustomer(db, QStringLiteral("丙公司"));
    s = partnerSummary(db, Side::Customers, idle, std::nullopt);
    QCOMPARE(s.sum.total, Money());
    QCOMPARE(s.sum.open, Money());
}

void TestFunds::expensesSavedOverwrittenAndDeleted()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const QList<NamedKey> instruments = instrumentChoices(db);
    // The first instrument is used, or 0 when there is none.
    const qint64 cash = instruments.isEmpty() ? 0 : instruments.first().id;
    // ExpenseEntries holds amount text, handler, instrument, date, reason and remark.
    ExpenseEntries e{QStringLiteral("88.8"), t.clerk, cash, QDateTime(Day, At), QStringLiteral("房租"), QStringLiteral("三月")};
    // For expenses an empty amount gets the valid-amount message, unlike payBill, which asks for
    // an amount.
    QCOMPARE(saveExpense(db, std::nullopt, {QString(), t.clerk, cash, QDateTime(Day, At), {}, {}}),
             enterValidAmountMessage());
    QCOMPARE(saveExpense(db, std::nullopt, {QStringLiteral("1..2"), t.clerk, cash, QDateTime(Day, At), {}, {}}),
             enterValidAmountMessage());
    QCOMPARE(saveExpense(db, std::nullopt, e), QString());
    QList<ExpenseRow> rows = listExpenses(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].amount.toDisplayText(), QStringLiteral("￥088.80"));
    QCOMPARE(rows[0].handler, QStringLiteral("张三"));
    // Overwritten by the selected key.
    e.amountText = QStringLiteral("99");
    // Passing the listed row key (id and version) overwrites that row instead of adding one.
    QCOMPARE(saveExpense(db, rows[0].row, e), QString());
    rows = listExpenses(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].amount, yuan("99"));
    const std::optional<LoadedExpense> loaded = loadExpense(db, rows[0].row.id);
    QVERIFY(loaded);
    QCOMPARE(loaded->reason, QStringLiteral("房租"));
    QCOMPARE(loaded->remark, QStringLiteral("三月"));
    QCOMPARE(loaded->date, QDateTime(Day, At));
    // A row listed before another client changed it is not overwritten.
    const LoadedRow stale{rows[0].row.id, rows[0].row.version - 1};
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveExpense(db, stale, e));
    QCOMPARE(logRows(db, expenseSavedLog()), 2);
    // Deleted: the key left selected then adds a new row.
    QVERIFY(deleteExpense(db, rows[0].row.id));
    QVERIFY(!deleteExpense(db, rows[0].row.id));
    QCOMPARE(logRows(db, expenseDeletedLog()), 1);
    // The key of the deleted row adds a new row with a new id instead of failing.
    QCOMPARE(saveExpense(db, rows[0].row, e), QString());
    rows = listExpenses(db);
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows[0].row.id != loaded->row.id);
    // An instrument removed leaves its cell empty.
    Query(db, QStringLiteral("DELETE FROM Credence WHERE CD_ID=%1").arg(cash)).exec();
    QCOMPARE(listExpenses(db)[0].instrument, QString());
}

void TestFunds::promisesSavedOverwrittenAndDeleted()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // PromiseEntries holds partner id, due time, principal, phone, handler, agreed-on time, remark
    // and the voided flag.
    PromiseEntries e{t.customer, QDateTime(Later, At), QStringLiteral("王经理"), QStringLiteral("010-1234"),
                     t.clerk, QDateTime(Day, At), QStringLiteral("月底"), false};
    // Default entries have no partner, which is reported before anything is saved.
    QCOMPARE(savePromise(db, Side::Customers, std::nullopt, {}), choosePromisePartnerMessage());
    QCOMPARE(savePromise(db, Side::Customers, std::nullopt, e), QString());
    QList<PromiseRow> rows = listPromises(db, Side::Customers);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].partner, QStringLiteral("甲公司"));
    QCOMPARE(promiseStateText(rows[0].state), QStringLiteral("未结"));
    QVERIFY(listPromises(db, Side::Suppliers).isEmpty());
    // Voided on overwrite.
    e.voided = true;
    QCOMPARE(savePromise(db, Side::Customers, rows[0].row, e), QString());
    rows = listPromises(db, Side::Customers);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(promiseStateText(rows[0].state), QStringLiteral("已结"));
    const std::optional<LoadedPromise> loaded = loadPromise(db, Side::Customers, rows[0].row.id);
    QVERIFY(loaded);
    QCOMPARE(loaded->phone, QStringLiteral("010-1234"));
    QCOMPARE(loaded->principal, QStringLiteral("王经理"));
    QCOMPARE(loaded->agreedOn, QDateTime(Day, At));
    QCOMPARE(loaded->state, 1);
    // A row of one kind is neither loaded nor saved as the other kind.
    QVERIFY(!loadPromise(db, Side::Suppliers, rows[0].row.id));
    e.partnerId = t.supplier;
    // Saving a customers' row as a suppliers' one throws StaleRowError and leaves its PD_TYPE at
    // 0. Only the two customers' saves are logged.
    QVERIFY_THROWS_EXCEPTION(StaleRowError, savePromise(db, Side::Suppliers, rows[0].row, e));
    QCOMPARE(scalar(db, QStringLiteral("SELECT PD_TYPE FROM PromiseDate WHERE PD_ID=%1").arg(rows[0].row.id)), 0);
    QCOMPARE(logRows(db, promiseSavedLog()), 2);
    QVERIFY(deletePromise(db, rows[0].row.id));
    QVERIFY(!deletePromise(db, rows[0].row.id));
    QCOMPARE(logRows(db, promiseDeletedLog()), 1);
    QVERIFY(listPromises(db, Side::Customers).isEmpty());
}

void TestFunds::promisesReachTheStartOfDayAlert()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    // The current date is used because the promises must be due on the day passed to alertText.
    const QDate today = QDate::currentDate();
    PromiseEntries e{t.other, QDateTime(today, QTime(15, 0)), {}, {}, t.clerk, QDateTime(today, At), {}, false};
    QCOMPARE(savePromise(db, Side::Customers, std::nullopt, e), QString());
    e.partnerId = t.supplier;
    QCOMPARE(savePromise(db, Side::Suppliers, std::nullopt, e), QString());
    const QString alert = alertText(db, QStringLiteral("1"), today);
    QVERIFY2(alert.contains(QStringLiteral("乙公司")), qPrintable(alert));
    QVERIFY2(alert.contains(QStringLiteral("丁厂")), qPrintable(alert));
    // Settling the customer takes it out of the alert.
    settlePartner(db, {Side::Customers, t.other, std::nullopt, t.details()});
    QVERIFY(!alertText(db, QStringLiteral("1"), today).contains(QStringLiteral("乙公司")));
}

void TestFunds::sampleCompanyHasMoneyInEveryState()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // Generates bills, lines, payments, expenses and promises over two years ending on lastDay.
    // The summary reports how many rows of each were written.
    SampleCompany::Options options;
    options.bills = 1500;
    options.lines = 6000;
    options.years = 2;
    options.lastDay = QDate(2024, 6, 30);
    const SampleCompany::Summary summary = SampleCompany::fill(db, options);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payment")), summary.payments);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Payout")), summary.expenses);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM PromiseDate")), summary.promises);
    // At least 24 expenses for each of the two years.
    QVERIFY(summary.expenses >= 24 * 2);
    for (const Side side : {Side::Customers, Side::Suppliers}) {
        int settled = 0, partly = 0, overpaid = 0, unpaid = 0;
        // Classifies each number: negative open means overpaid, zero with some payment means
        // settled, positive with some payment means partly paid, and positive with nothing paid
        // means unpaid. Zero with nothing paid falls into no group.
        for (const OpenNumber &n : openNumbers(db, side, {})) {
            if (n.open() < Money())
                ++overpaid;
            else if (n.open() == Money() && n.paid != Money())
                ++settled;
            else if (n.open() > Money() && n.paid != Money())
                ++partly;
            else if (n.open() > Money())
                ++unpaid;
        }
        QVERIFY(settled > partly);
        QVERIFY(partly > 0);
        QVERIFY(overpaid > 0);
        QVERIFY(unpaid > 0);
        QVERIFY(!listPromises(db, side).isEmpty());
    }
    // The alert for the last generated day includes the section for promises due by then.
    QVERIFY(alertText(db, QStringLiteral("1"), options.lastDay).contains(QStringLiteral("到约定时间结款或付款的")));
}

void TestFunds::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Log and message texts are compared literally, so changing any of them breaks these rows.
    QTest::newRow("partner settled log") << partnerSettledLog() << "更新以客户登记结款/付款";
    QTest::newRow("bill paid log") << billPaidLog() << "更新以帐单结款/付款登记";
    QTest::newRow("payment deleted log") << paymentDeletedLog() << "删除结款/付款帐单信息";
    QTest::newRow("expense saved log") << expenseSavedLog() << "更新支出费用操作";
    QTest::newRow("expense deleted log") << expenseDeletedLog() << "删除费用支出操作";
    QTest::newRow("promise saved log") << promiseSavedLog() << "更新约定结款/付款时间操作";
    QTest::newRow("promise deleted log") << promiseDeletedLog() << "删除约定结款/付款时间操作";
    QTest::newRow("promise partner") << choosePromisePartnerMessage() << "请指定具体的约定对象";
    QTest::newRow("paying partner") << choosePayingPartnerMessage() << "请选择相应的交款对象";
    QTest::newRow("bill number") << chooseBillNumberMessage() << "请指定具体的帐单单号";
    QTest::newRow("payment amount") << enterPaymentAmountMessage() << "请指定具体的支付金额";
    QTest::newRow("valid amount") << enterValidAmountMessage() << "请输入有效的金额--数字";
    QTest::newRow("submitted") << submittedMessage() << "数据提交成功";
    QTest::newRow("deleted") << deletedMessage() << "数据删除成功";
    QTest::newRow("bill gone") << billGoneText() << "该单子已被删除";
    QTest::newRow("none") << noneText() << "无";
    // yesNoText(true) followed by yesNoText(false).
    QTest::newRow("rebate") << yesNoText(true) + yesNoText(false) << "是否";
    QTest::newRow("zero") << openAmountText(Money()) << "￥000.00";
    // 1234567.891 is cut to cents as .89 and gets separators, with no zero padding.
    QTest::newRow("big") << openAmountText(yuan("1234567.891")) << "￥1,234,567.89";
}

void TestFunds::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFunds)
#include "tst_funds.moc"
