/*
 * Database tests for summing money. Rows are written to a scratch database, and the SQL sums read
 * through sumLineAmounts, Dialect::lineAmountSum and Query are compared with totals kept in Money
 * on the C++ side. The helpers in the anonymous namespace insert bills into Orders and lines into
 * AccoutList. Each test opens its own ScratchDatabase first and adds bills before their lines. The
 * cases check exactness over large row counts, that only live lines of live bills count, and that
 * a sum past the Money range raises DbError.
 */
#include "BulkInsert.h"
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/MoneySums.h"
#include "data/Query.h"

#include <QTest>

#include <random>

namespace {

// Parses a literal amount for test data; the assertion stops a debug build on a mistyped literal.
Money yuan(const QString &text)
{
    bool ok = false;
    const Money m = Money::fromText(text, &ok);
    Q_ASSERT(ok);
    return m;
}

// Inserts a bill of the given type and returns its new S_O_ID. The tests use type 1 for purchases
// and 3 for sales, and a nonzero exist marks the bill deleted.
qint64 addBill(Database &db, int type, int exist = 0)
{
    return Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_EXIST) VALUES ('N1', :t, :e)"))
        .bind(QStringLiteral(":t"), type)
        .bind(QStringLiteral(":e"), exist)
        .execInsert(QStringLiteral("S_O_ID"));
}

// Adds one line for product 1 to a bill. The price is parsed and bound as Money, not as a double,
// and a nonzero exist marks the line deleted.
void addLine(Database &db, qint64 bill, const QString &price, int number, double agio, int exist = 0)
{
    Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST) "
                             "VALUES (:b, 1, :p, :n, :a, :e)"))
        .bind(QStringLiteral(":b"), bill)
        .bind(QStringLiteral(":p"), yuan(price))
        .bind(QStringLiteral(":n"), number)
        .bind(QStringLiteral(":a"), agio)
        .bind(QStringLiteral(":e"), exist)
        .exec();
}

} // namespace

class TestMoneySums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void millionLinesAddUpExactly();
    void moneyColumnsAddUpToTheCent_data();
    void moneyColumnsAddUpToTheCent();
    void lineSumsTakeLiveLinesOfLiveBills_data();
    void lineSumsTakeLiveLinesOfLiveBills();
    void lineSumPastTheRangeFails_data();
    void lineSumPastTheRangeFails();
};

void TestMoneySums::millionLinesAddUpExactly()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 purchase = addBill(db, 1);
    const qint64 sale = addBill(db, 3);

    // Four-decimal prices up to 999.9999, quantities up to 100 and discounts
    // with up to three decimals: a float sum of a million such lines is off
    // by far more than a cent.
    constexpr int Lines = 1000000;
    // Agios are tenths of full price, so 10 means no discount. Values such as 7.125 and 8.25 make
    // the products need more than four decimals.
    const double agios[] = {10, 9.5, 9, 8.8, 8.25, 7.125, 5, 1, 0.5};
    // A fixed seed makes every run draw the same million lines, so a failure can be reproduced.
    std::mt19937_64 random(20260613);
    std::uniform_int_distribution<qint64> priceUnits(1, 9999999); // 10^-4 yuan
    std::uniform_int_distribution<int> quantity(1, 100);
    std::uniform_int_distribution<int> agioIndex(0, int(std::size(agios)) - 1);
    struct Line
    {
        Money price;
        int number;
        double agio;
    };
    std::vector<Line> lines;
    lines.reserve(Lines);
    Money purchased, sold;
    // Lines whose index is divisible by 3 go to the purchase and the rest to the sale. Expected
    // totals are accumulated in Money as the lines are made, and the insert lambda below must use
    // the same split.
    for (int i = 0; i < Lines; ++i) {
        // The draw is in 10^-4 yuan and is scaled by 10000 into the units fromUnits takes; the
        // largest draw, 9999999, is 999.9999 yuan.
        const Line line{Money::fromUnits(priceUnits(random) * 10000), quantity(random), agios[agioIndex(random)]};
        lines.push_back(line);
        (i % 3 == 0 ? purchased : sold) += lineAmount(line.price, line.number, line.agio);
    }

    // Each price is converted by the engine's dialect into its stored form, so the database sums
    // the same values the Money totals were built from.
    bulkInsert(db, QStringLiteral("AccoutList"),
               {QStringLiteral("AL_O_ID"), QStringLiteral("PSC_ID"), QStringLiteral("AL_PRICE"), QStringLiteral("AL_NUMBER"),
                QStringLiteral("AL_AGIO")},
               Lines, [&](int i) {
                   const Line &line = lines[size_t(i)];
                   return QVariantList{i % 3 == 0 ? purchase : sale, 1, db.dialect().moneyToDb(line.price), line.number,
                                       line.agio};
               });

    const auto ofType = [&](int type) {
        return sumLineAmounts(db, QStringLiteral("O.S_O_TYPE = :type"),
                              [&](Query &q) { q.bind(QStringLiteral(":type"), type); });
    };
    // Comparing the text first makes a mismatch print both amounts readably before the exact Money
    // comparison.
    QCOMPARE(ofType(1).toDbText(), purchased.toDbText());
    QCOMPARE(ofType(1), purchased);
    QCOMPARE(ofType(3), sold);
    // An empty condition sums every line, which must equal both totals together.
    QCOMPARE(sumLineAmounts(db, QString()), purchased + sold);

    // The same sums grouped, as the analyses make them.
    Query grouped(db, QStringLiteral("SELECT O.S_O_TYPE AS type, %1 AS total FROM AccoutList A "
                                     "JOIN Orders O ON O.S_O_ID = A.AL_O_ID GROUP BY O.S_O_TYPE ORDER BY O.S_O_TYPE")
                          .arg(db.dialect().lineAmountSum(QStringLiteral("A"))));
    grouped.exec();
    QVERIFY(grouped.next());
    // ORDER BY puts the purchase group (type 1) before the sale group (type 3), matching the order
    // of these two checks.
    QCOMPARE(grouped.lineAmountSum(QStringLiteral("total")), purchased);
    QVERIFY(grouped.next());
    QCOMPARE(grouped.lineAmountSum(QStringLiteral("total")), sold);
}

void TestMoneySums::moneyColumnsAddUpToTheCent_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("payments") << "Payment" << "P_MONEY";
    QTest::newRow("expense payouts") << "Payout" << "PAY_MONEY";
    QTest::newRow("line prices") << "AccoutList" << "AL_PRICE";
}

void TestMoneySums::moneyColumnsAddUpToTheCent()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // 0.1 has no exact binary form: added up as doubles 100000 times it
    // drifts to 10000.0000000188.
    constexpr int Tenths = 100000;
    // The tenth is converted once into its stored form and reused for every row, so all 100000
    // rows hold the same value.
    const QVariant tenth = db.dialect().moneyToDb(yuan(QStringLiteral("0.1")));
    bulkInsert(db, table, {column}, Tenths, [&](int) { return QVariantList{tenth}; });
    // The three tiny amounts sit below 1 yuan and the large one above it, so the filtered sum and
    // the full sum cover different rows.
    for (const char *amount : {"0.0001", "0.0001", "-0.0003", "12345678.9876"})
        Query(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:m)").arg(table, column))
            .bind(QStringLiteral(":m"), yuan(QString::fromLatin1(amount)))
            .exec();

    // Rows below 1 yuan are 100000 tenths plus 0.0001 + 0.0001 - 0.0003, which gives 10000 -
    // 0.0001 = 9999.9999 over 100003 rows.
    Query small(db, QStringLiteral("SELECT SUM(%1) AS total, COUNT(*) AS n FROM %2 WHERE %1 < :limit").arg(column, table));
    small.bind(QStringLiteral(":limit"), yuan(QStringLiteral("1"))).exec();
    QVERIFY(small.next());
    QCOMPARE(small.integer(QStringLiteral("n")), Tenths + 3);
    QCOMPARE(small.money(QStringLiteral("total")), yuan(QStringLiteral("9999.9999")));

    Query all(db, QStringLiteral("SELECT SUM(%1) AS total FROM %2").arg(column, table));
    all.exec();
    QVERIFY(all.next());
    // Adding the large amount gives 9999.9999 + 12345678.9876 = 12355678.9875, which displays
    // rounded to the cent.
    QCOMPARE(all.money(QStringLiteral("total")), yuan(QStringLiteral("12355678.9875")));
    QCOMPARE(all.money(QStringLiteral("total")).toDisplayText(), QStringLiteral("￥12,355,678.99"));

    Query equal(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = :m").arg(table, column));
    // Equality against a bound 0.1 must match every tenth row, so the bound and stored forms have
    // to compare exactly.
    equal.bind(QStringLiteral(":m"), yuan(QStringLiteral("0.1"))).exec();
    QVERIFY(equal.next());
    QCOMPARE(equal.integer(QStringLiteral("n")), Tenths);
}

void TestMoneySums::lineSumsTakeLiveLinesOfLiveBills_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected");
    // Lines below: 12.345 × 3 × 9.5 and 0.0001 × 1 × 10 on a sale, 1.2345 × 7
    // × 8.25 on a purchase; a deleted line and a line of a deleted bill.
    QTest::newRow("all") << "" << "42.3125875";
    // The sale's live lines are 12.345 × 3 × 0.95 = 35.18325 and 0.0001 × 1 × 1 = 0.0001. The
    // purchase line, 1.2345 × 7 × 0.825 = 7.1292375, brings the total to 42.3125875.
    QTest::newRow("sales") << "O.S_O_TYPE = 3" << "35.18335";
    // With no matching bills the sum reads as zero.
    QTest::newRow("no such bills") << "O.S_O_TYPE = 2" << "0";
    // Only the 0.0001 line is at or below 1 yuan, so dropping it leaves 42.3125875 - 0.0001.
    QTest::newRow("prices over a bound amount") << "A.AL_PRICE > :price" << "42.3124875";
    // The 0.0001 line is the only one at agio 10, so it is again the line left out.
    QTest::newRow("discounted") << "A.AL_AGIO < 10" << "42.3124875";
}

void TestMoneySums::lineSumsTakeLiveLinesOfLiveBills()
{
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 sale = addBill(db, 3);
    const qint64 purchase = addBill(db, 1);
    const qint64 deletedSale = addBill(db, 3, /*exist=*/1);
    addLine(db, sale, QStringLiteral("12.345"), 3, 9.5);
    addLine(db, sale, QStringLiteral("0.0001"), 1, 10);
    // The deleted line of 100 and the line of 50 on the deleted bill stay out of every expected
    // sum.
    addLine(db, sale, QStringLiteral("100"), 1, 10, /*exist=*/1);
    addLine(db, purchase, QStringLiteral("1.2345"), 7, 8.25);
    addLine(db, deletedSale, QStringLiteral("50"), 1, 10);

    // The binder binds :price only for the row whose condition uses that placeholder.
    const Money total = sumLineAmounts(db, condition, [&](Query &q) {
        if (condition.contains(QLatin1String(":price")))
            q.bind(QStringLiteral(":price"), yuan(QStringLiteral("1")));
    });
    QCOMPARE(total, yuan(expected));
}

void TestMoneySums::lineSumPastTheRangeFails_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("number");
    // 9999999.9999 × 5000 × 10 × 0.1 is about 5 × 10^10 yuan; Money reaches 9.2 × 10^10.
    QTest::newRow("one line too large") << 1 << 1000000;
    QTest::newRow("two lines adding up too far") << 2 << 5000;
}

void TestMoneySums::lineSumPastTheRangeFails()
{
    QFETCH(int, lines);
    QFETCH(int, number);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 bill = addBill(db, 3);
    for (int i = 0; i < lines; ++i)
        addLine(db, bill, QStringLiteral("9999999.9999"), number, 10);
    // The whole sum fails with DbError rather than returning a wrapped or rounded amount.
    QVERIFY_THROWS_EXCEPTION(DbError, sumLineAmounts(db, QString()));
    // Within the range the same line adds up.
    if (lines == 2)
        QCOMPARE(sumLineAmounts(db, QStringLiteral("A.AL_ID = 1")), yuan(QStringLiteral("49999999999.5")));
}

QTEST_GUILESS_MAIN(TestMoneySums)
#include "tst_money_sums.moc"
