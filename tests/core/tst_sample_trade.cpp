/*
 * Checks the bills and lines SampleCompany writes, on small companies whose people and catalogue
 * take little time to create. It verifies the counts asked and how lines are capped per bill,
 * dates within the years ending on LastDay, and the progress reports. It also checks returns tied
 * to an earlier live bill with the same serial and partner, the shape of the trade (partners,
 * discounts, deletions, one busy specification, stock that seldom goes negative) and determinism
 * by seed. storesExactlyWhatWasPlanned replays SampleCompany::TradePlan with the cast, counts,
 * dates and seed that fillTrade used, and matches each planned line to the next stored row. The
 * plan and the writer must therefore walk bills and lines in the same order.
 */
#include "ScratchDatabase.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "masterdata/SampleCompany.h"
#include "masterdata/SampleTradePlan.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

#include <map>

namespace {

// Every test's trade ends on this day, and the dates are checked against it.
const QDate LastDay(2024, 6, 30);

// Same counting helper as in the company tests: the text after FROM may carry a WHERE clause, and
// -1 means no row came back.
qint64 count(Database &db, const QString &from)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM ") + from);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Reads the first column as integers, in query order; these lists make up the TradeCast.
std::vector<qint64> keys(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    std::vector<qint64> values;
    while (q.next())
        values.push_back(q.value(0).toLongLong());
    return values;
}

// A small company, so that its people and catalogue take no time.
SampleCompany::Options company(int bills, int lines)
{
    SampleCompany::Options options;
    options.employees = 4;
    options.customers = 12;
    options.suppliers = 5;
    options.places = 4;
    // 60 specifications by default; tradeLooksLikeACompanysBooks raises this to 200.
    options.specs = 60;
    options.bills = bills;
    options.lines = lines;
    options.lastDay = LastDay;
    return options;
}

// Every bill and line, in the order written, as text: the same text is the
// same trade.
QByteArray tradeDigest(Database &db)
{
    // Bills joined to their lines, ordered by bill id then line id, so both the order and the
    // content feed the hash; a bill with no lines adds nothing.
    Query q(db, QStringLiteral("SELECT S_O_SERIAL, S_O_TYPE, S_O_DATE, S_O_C_ID, S_O_E_ID, S_O_REMARK, S_O_EXIST, "
                               "PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST FROM Orders, AccoutList "
                               "WHERE AL_O_ID=S_O_ID ORDER BY S_O_ID, AL_ID"));
    q.exec();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (q.next()) {
        const QStringList fields = {
            q.text(QStringLiteral("S_O_SERIAL")),
            q.text(QStringLiteral("S_O_TYPE")),
            q.dateTime(QStringLiteral("S_O_DATE")).toString(Qt::ISODateWithMs),
            q.text(QStringLiteral("S_O_C_ID")),
            q.text(QStringLiteral("S_O_E_ID")),
            q.text(QStringLiteral("S_O_REMARK")),
            q.text(QStringLiteral("S_O_EXIST")),
            q.text(QStringLiteral("PSC_ID")),
            QString::number(q.money(QStringLiteral("AL_PRICE")).units()),
            q.text(QStringLiteral("AL_NUMBER")),
            QString::number(q.real(QStringLiteral("AL_AGIO"))),
            q.text(QStringLiteral("AL_EXIST")),
        };
        // Fields are joined with | and each row ends in a newline; the price goes in as integer
        // units, so its text does not rest on how an engine formats decimals.
        hash.addData(fields.join(QLatin1Char('|')).toUtf8() + '\n');
    }
    return hash.result();
}

} // namespace

class TestSampleTrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheBillsAndLinesAsked_data();
    void writesTheBillsAndLinesAsked();
    void returnsTakeBackFromTheirBills();
    void tradeLooksLikeACompanysBooks();
    void storesExactlyWhatWasPlanned();
    void sameSeedSameTrade();
};

void TestSampleTrade::writesTheBillsAndLinesAsked_data()
{
    QTest::addColumn<int>("bills");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("linesWritten");
    // Worked rows: 30 bills with 1000 lines asked get 300, at most ten per bill; 50 bills with 10
    // lines get 50, at least one per bill; years 0 puts every bill on LastDay.
    QTest::newRow("one bill") << 1 << 1 << 5 << 1;
    QTest::newRow("ten lines a bill") << 40 << 400 << 2 << 400;
    QTest::newRow("more lines than ten a bill") << 30 << 1000 << 1 << 300;
    QTest::newRow("fewer lines than bills") << 50 << 10 << 1 << 50;
    QTest::newRow("one day") << 80 << 300 << 0 << 300;
    QTest::newRow("five years") << 500 << 2600 << 5 << 2600;
}

void TestSampleTrade::writesTheBillsAndLinesAsked()
{
    QFETCH(int, bills);
    QFETCH(int, lines);
    QFETCH(int, years);
    QFETCH(int, linesWritten);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    SampleCompany::Options options = company(bills, lines);
    options.years = years;
    QList<int> told;
    const SampleCompany::Summary summary =
        SampleCompany::fill(db, options, [&](int written, int total) {
            // Every progress call must report the bill count as the total; the written counts are
            // kept and checked below.
            QCOMPARE(total, bills);
            told << written;
        });

    QCOMPARE(summary.bills(), bills);
    QCOMPARE(summary.lines(), linesWritten);
    QCOMPARE(count(db, QStringLiteral("Orders")), bills);
    QCOMPARE(count(db, QStringLiteral("AccoutList")), linesWritten);
    // Types 1 to 4 are purchases, purchase returns, sales and customer returns, each compared with
    // its own bill and line counts in the summary.
    const std::pair<int, SampleCompany::TradeCount> kinds[] = {
        {1, summary.purchases}, {2, summary.purchaseReturns}, {3, summary.sales}, {4, summary.customerReturns}};
    for (const auto &[type, made] : kinds) {
        const QString bill = QStringLiteral("Orders WHERE S_O_TYPE=%1").arg(type);
        QCOMPARE(count(db, bill), made.bills);
        QCOMPARE(count(db, QStringLiteral("AccoutList, Orders WHERE AL_O_ID=S_O_ID AND S_O_TYPE=%1").arg(type)),
                 made.lines);
    }
    // Purchases must appear in every row, even the one-bill row, so that single bill must be a
    // purchase.
    QVERIFY(summary.purchases.bills > 0);
    QCOMPARE(count(db, QStringLiteral("Orders WHERE S_O_TYPE NOT IN (1, 2, 3, 4)")), 0);
    // One to ten lines on every bill.
    QCOMPARE(count(db, QStringLiteral("Orders WHERE NOT EXISTS (SELECT 1 FROM AccoutList WHERE AL_O_ID=S_O_ID)")), 0);
    QCOMPARE(count(db, QStringLiteral("Orders WHERE (SELECT COUNT(*) FROM AccoutList WHERE AL_O_ID=S_O_ID) > 10")), 0);

    // Over the years asked, ending on the last day; every bill at the time
    // of day the bill dialog stores.
    Query q(db, QStringLiteral("SELECT S_O_DATE FROM Orders ORDER BY S_O_ID"));
    q.exec();
    // Dates start the day after LastDay minus the years: 2 years gives 2022-07-01 to 2024-06-30,
    // and 0 years puts every date on LastDay.
    const QDate first = years > 0 ? LastDay.addYears(-years).addDays(1) : LastDay;
    QDate previous = first;
    while (q.next()) {
        const QDateTime date = q.dateTime(QStringLiteral("S_O_DATE"));
        QCOMPARE(date.time(), QTime(23, 33, 7, 700));
        // Each date must be on or after the previous bill's, so bill ids follow date order.
        QVERIFY2(date.date() >= previous && date.date() <= LastDay, qPrintable(date.toString(Qt::ISODate)));
        previous = date.date();
    }
    // The last bill must fall on LastDay itself.
    QCOMPARE(previous, LastDay);

    // Told how far it is, up to all of it.
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last(), bills);
    // Progress counts may repeat but must not go down.
    QVERIFY(std::is_sorted(told.begin(), told.end()));
}

void TestSampleTrade::returnsTakeBackFromTheirBills()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // A large trade, so that each kind of return appears more than ten times.
    const SampleCompany::Summary summary = SampleCompany::fill(db, company(1500, 7000));
    QVERIFY(summary.purchaseReturns.bills > 10);
    QVERIFY(summary.customerReturns.bills > 10);

    // A return carries the number and the partner of a live purchase (2) or
    // sale (4) of no later date.
    QCOMPARE(count(db, QStringLiteral("Orders R WHERE R.S_O_TYPE IN (2, 4) AND NOT EXISTS (SELECT 1 FROM Orders O "
                                      "WHERE O.S_O_TYPE=R.S_O_TYPE-1 AND O.S_O_EXIST=0 AND O.S_O_SERIAL=R.S_O_SERIAL "
                                      "AND O.S_O_C_ID=R.S_O_C_ID AND O.S_O_DATE<=R.S_O_DATE)")),
             0);
    // Purchases and sales have numbers of their own, as a clerk types them.
    QCOMPARE(count(db, QStringLiteral("Orders A, Orders B WHERE A.S_O_TYPE IN (1, 3) AND B.S_O_TYPE IN (1, 3) "
                                      "AND A.S_O_SERIAL=B.S_O_SERIAL AND A.S_O_ID<B.S_O_ID")),
             0);
    // Purchase and sale serials are JH or XS by type, then the bill's own date as yyyyMMdd, a dash
    // and four digits.
    Query serials(db, QStringLiteral("SELECT S_O_SERIAL, S_O_TYPE, S_O_DATE FROM Orders WHERE S_O_TYPE IN (1, 3)"));
    serials.exec();
    static const QRegularExpression pattern(QStringLiteral("^(JH|XS)(\\d{8})-\\d{4}$"));
    while (serials.next()) {
        const QString serial = serials.text(QStringLiteral("S_O_SERIAL"));
        const auto match = pattern.match(serial);
        QVERIFY2(match.hasMatch(), qPrintable(serial));
        QCOMPARE(match.captured(1), serials.integer(QStringLiteral("S_O_TYPE")) == 1 ? QStringLiteral("JH")
                                                                                      : QStringLiteral("XS"));
        QCOMPARE(match.captured(2), serials.dateTime(QStringLiteral("S_O_DATE")).date().toString(QStringLiteral("yyyyMMdd")));
    }

    // The live returns of a number give back no more of a specification
    // than its bill's live lines hold.
    Query over(db, QStringLiteral(
        "SELECT R.S_O_SERIAL, RL.PSC_ID, SUM(RL.AL_NUMBER) AS returned FROM Orders R, AccoutList RL "
        "WHERE RL.AL_O_ID=R.S_O_ID AND R.S_O_TYPE IN (2, 4) AND R.S_O_EXIST=0 AND RL.AL_EXIST=0 "
        "GROUP BY R.S_O_SERIAL, RL.PSC_ID HAVING SUM(RL.AL_NUMBER) > (SELECT COALESCE(SUM(L.AL_NUMBER), 0) "
        "FROM Orders O, AccoutList L WHERE L.AL_O_ID=O.S_O_ID AND O.S_O_TYPE IN (1, 3) AND O.S_O_EXIST=0 "
        "AND L.AL_EXIST=0 AND O.S_O_SERIAL=R.S_O_SERIAL AND L.PSC_ID=RL.PSC_ID)"));
    // Any row here is a serial and specification whose live returned quantity exceeds the live
    // quantity on that serial's purchase or sale lines; COALESCE counts a specification missing
    // from the bill as 0.
    over.exec();
    if (over.next())
        QFAIL(qPrintable(QStringLiteral("bill %1 returns too much of %2")
                             .arg(over.text(QStringLiteral("S_O_SERIAL")), over.text(QStringLiteral("PSC_ID")))));
    // Some returns give back part of a bill only.
    QVERIFY(count(db, QStringLiteral("AccoutList RL, Orders R WHERE RL.AL_O_ID=R.S_O_ID AND R.S_O_TYPE=4 AND "
                                     "RL.AL_NUMBER < (SELECT MAX(L.AL_NUMBER) FROM AccoutList L, Orders O WHERE "
                                     "L.AL_O_ID=O.S_O_ID AND O.S_O_TYPE=3 AND O.S_O_SERIAL=R.S_O_SERIAL "
                                     "AND L.PSC_ID=RL.PSC_ID)")) > 0);
}

void TestSampleTrade::tradeLooksLikeACompanysBooks()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    SampleCompany::Options options = company(1500, 7500);
    // With 200 specifications the average share of the lines is half a percent, the baseline for
    // the busiest-specification check.
    options.specs = 200;
    SampleCompany::fill(db, options);

    // Partners of the right kind, handled by the staff, over the catalogue.
    QCOMPARE(count(db, QStringLiteral("Orders WHERE S_O_TYPE IN (1, 2) AND S_O_C_ID NOT IN (SELECT M_ID FROM Manufactory)")), 0);
    QCOMPARE(count(db, QStringLiteral("Orders WHERE S_O_TYPE IN (3, 4) AND S_O_C_ID NOT IN (SELECT C_ID FROM Customers)")), 0);
    QCOMPARE(count(db, QStringLiteral("Orders WHERE S_O_E_ID NOT IN (SELECT E_ID FROM Employees)")), 0);
    QCOMPARE(count(db, QStringLiteral("AccoutList WHERE PSC_ID NOT IN (SELECT PSC_ID FROM ProductSpec)")), 0);
    // Quantities are at least 1, prices are positive and the discount lies in (0, 10], where 10 is
    // the full price.
    QCOMPARE(count(db, QStringLiteral("AccoutList WHERE AL_NUMBER < 1 OR AL_AGIO <= 0 OR AL_AGIO > 10 OR AL_PRICE <= 0")), 0);

    // Some bills deleted with all their lines, some lines of live bills too.
    QVERIFY(count(db, QStringLiteral("Orders WHERE S_O_EXIST=1")) > 0);
    // EXIST=1 marks a deleted row: a deleted bill may keep no live line, while some live bills
    // must carry deleted lines.
    QCOMPARE(count(db, QStringLiteral("AccoutList, Orders WHERE AL_O_ID=S_O_ID AND S_O_EXIST=1 AND AL_EXIST=0")), 0);
    QVERIFY(count(db, QStringLiteral("AccoutList, Orders WHERE AL_O_ID=S_O_ID AND S_O_EXIST=0 AND AL_EXIST=1")) > 0);

    // Mostly the full price, now and then a discount.
    const qint64 lines = count(db, QStringLiteral("AccoutList"));
    const qint64 fullPrice = count(db, QStringLiteral("AccoutList WHERE AL_AGIO=10"));
    // More than half of the lines must be at the full price.
    QVERIFY(fullPrice > lines / 2);
    QVERIFY(count(db, QStringLiteral("AccoutList WHERE AL_AGIO=8.8")) > 0);
    QVERIFY(count(db, QStringLiteral("AccoutList WHERE AL_AGIO=9.5")) > 0);

    // One specification far busier than the rest: 5 to 10 % of the lines,
    // where the average is half a percent.
    Query busiest(db, QStringLiteral("SELECT PSC_ID, COUNT(*) AS n FROM AccoutList GROUP BY PSC_ID ORDER BY n DESC"));
    busiest.exec();
    QVERIFY(busiest.next());
    const qint64 top = busiest.integer(QStringLiteral("n"));
    QVERIFY(busiest.next());
    const qint64 second = busiest.integer(QStringLiteral("n"));
    // With 7500 lines, integer division puts the busiest specification between 375 and 750 lines,
    // and it must have more than twice the runner-up's.
    QVERIFY2(top >= lines / 20 && top <= lines / 10, qPrintable(QStringLiteral("%1 of %2").arg(top).arg(lines)));
    QVERIFY(top > 2 * second);

    // What is sold was mostly bought before: moving through the bills in
    // order, a specification's stock seldom drops below zero.
    Query moves(db, QStringLiteral("SELECT PSC_ID, S_O_TYPE, AL_NUMBER FROM Orders, AccoutList WHERE AL_O_ID=S_O_ID "
                                   "AND S_O_EXIST=0 AND AL_EXIST=0 ORDER BY S_O_ID, AL_ID"));
    // Only live bills and live lines are counted, walked in bill id then line id order.
    moves.exec();
    std::map<qint64, qint64> stock;
    int outgoing = 0, shortOnes = 0;
    while (moves.next()) {
        const int type = int(moves.integer(QStringLiteral("S_O_TYPE")));
        qint64 &s = stock[moves.integer(QStringLiteral("PSC_ID"))];
        const qint64 n = moves.integer(QStringLiteral("AL_NUMBER"));
        // Purchases and customer returns add stock; purchase returns and sales take it away, and
        // only these can leave it short.
        s += type == 1 || type == 4 ? n : -n;
        if (type == 2 || type == 3) {
            ++outgoing;
            shortOnes += s < 0 ? 1 : 0;
        }
    }
    // At most 1 % of outgoing lines may leave stock below zero; multiplying shortOnes by 100
    // avoids dividing by an outgoing count of zero.
    QVERIFY2(shortOnes * 100 <= outgoing, qPrintable(QStringLiteral("%1 of %2").arg(shortOnes).arg(outgoing)));
}

void TestSampleTrade::storesExactlyWhatWasPlanned()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // With no bills and no lines, the fill writes only the people and the catalogue.
    SampleCompany::fill(db, company(0, 0));
    SampleCompany::TradeCast cast;
    // Live employees, customers and suppliers and all specifications, in id order, form the cast
    // the plan draws from.
    cast.employees = keys(db, QStringLiteral("SELECT E_ID FROM Employees WHERE E_EXIST=0 ORDER BY E_ID"));
    cast.customers = keys(db, QStringLiteral("SELECT C_ID FROM Customers WHERE C_EXIST=0 ORDER BY C_ID"));
    cast.suppliers = keys(db, QStringLiteral("SELECT M_ID FROM Manufactory WHERE M_EXIST=0 ORDER BY M_ID"));
    cast.specs = keys(db, QStringLiteral("SELECT PSC_ID FROM ProductSpec ORDER BY PSC_ID"));

    constexpr quint32 Seed = 99;
    SampleCompany::Options options = company(700, 3500);
    options.years = 3;
    SampleCompany::Summary summary;
    {
        Transaction transaction(db);
        // Writes the trade directly inside a transaction that is committed, with Seed passed
        // explicitly.
        SampleCompany::fillTrade(db, options, {}, Seed, summary, {});
        transaction.commit();
    }

    // The plan gets the same cast, counts, first and last day and seed: 3 years back from LastDay
    // starts on 2021-07-01.
    SampleCompany::TradePlan plan(cast, 700, 3500, LastDay.addYears(-3).addDays(1), LastDay, Seed);
    Query q(db, QStringLiteral("SELECT S_O_ID, S_O_SERIAL, S_O_TYPE, S_O_DATE, S_O_C_ID, S_O_E_ID, S_O_REMARK, "
                               "S_O_EXIST, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST FROM Orders, AccoutList "
                               "WHERE AL_O_ID=S_O_ID ORDER BY S_O_ID, AL_ID"));
    q.exec();
    SampleCompany::PlannedBill bill;
    int bills = 0, finePrices = 0;
    qint64 previousBill = 0;
    // Each planned line takes the next stored row, so the plan's bill and line order must match
    // the S_O_ID, AL_ID order.
    while (plan.next(bill)) {
        ++bills;
        for (const SampleCompany::PlannedLine &line : bill.lines) {
            QVERIFY(q.next());
            QCOMPARE(q.text(QStringLiteral("S_O_SERIAL")), bill.serial);
            QCOMPARE(q.integer(QStringLiteral("S_O_TYPE")), bill.type);
            QCOMPARE(q.dateTime(QStringLiteral("S_O_DATE")), QDateTime(bill.date, QTime(23, 33, 7, 700)));
            QCOMPARE(q.integer(QStringLiteral("S_O_C_ID")), bill.partner);
            QCOMPARE(q.integer(QStringLiteral("S_O_E_ID")), bill.handler);
            QCOMPARE(q.text(QStringLiteral("S_O_REMARK")), bill.remark);
            QCOMPARE(q.integer(QStringLiteral("S_O_EXIST")) == 1, bill.deleted);
            QCOMPARE(q.integer(QStringLiteral("PSC_ID")), line.spec);
            // To the last of four decimals, on both engines.
            QCOMPARE(q.money(QStringLiteral("AL_PRICE")), line.price);
            QCOMPARE(q.integer(QStringLiteral("AL_NUMBER")), line.quantity);
            QCOMPARE(q.real(QStringLiteral("AL_AGIO")), line.agio);
            QCOMPARE(q.integer(QStringLiteral("AL_EXIST")) == 1, line.deleted);
            // Counts lines whose price units are not a multiple of 1000000; the closing check
            // needs at least one.
            finePrices += line.price.units() % 1000000 != 0 ? 1 : 0;
        }
        // Each bill's lines, and no more.
        QVERIFY(q.integer(QStringLiteral("S_O_ID")) > previousBill);
        previousBill = q.integer(QStringLiteral("S_O_ID"));
    }
    // No stored row may be left once the plan runs out.
    QVERIFY(!q.next());
    QCOMPARE(bills, 700);
    QCOMPARE(summary.bills(), 700);
    // Prices to the third and fourth decimal were among them.
    QVERIFY(finePrices > 0);
}

void TestSampleTrade::sameSeedSameTrade()
{
    ScratchDatabase first, second, third;
    Database a, b, c;
    first.open(a);
    second.open(b);
    third.open(c);
    SampleCompany::Options options = company(400, 2000);
    options.seed = 5;
    SampleCompany::fill(a, options);
    SampleCompany::fill(b, options);
    options.seed = 6;
    SampleCompany::fill(c, options);
    // The same seed, 5, must give the same digest in two databases, and seed 6 must change it.
    QCOMPARE(tradeDigest(a), tradeDigest(b));
    QVERIFY(tradeDigest(a) != tradeDigest(c));
}

QTEST_GUILESS_MAIN(TestSampleTrade)
#include "tst_sample_trade.moc"
