/*
 * Unit tests for Money and the money conversions in Dialect, run from Qt Test data tables. Each
 * *_data slot fills a table of inputs and expected results, and its partner slot fetches one row
 * per run, so a new case needs only a new row. The cases fix how line amounts and display text
 * round, which text fromText accepts, how amounts go to and from driver values for SQLite and
 * PostgreSQL, and which out-of-range inputs throw. Money throws std::overflow_error for these
 * inputs and Dialect throws DbError.
 */
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Money.h"

#include <QTest>

#include <stdexcept>

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineAmountIsExact_data();
    void lineAmountIsExact();
    void displayText_data();
    void displayText();
    void parsesText_data();
    void parsesText();
    void readsDatabaseValues();
    void outOfRangeThrows();
    void storedInEachEngine_data();
    void storedInEachEngine();
    void readsComputedAmountsOnSQLite();
    void lineAmountSumsReadWholeOrFail();
};

void TestMoney::lineAmountIsExact_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<double>("agio");
    QTest::addColumn<QString>("shown");

    // 12.345 × 3 × 0.95 = 35.18325
    QTest::newRow("issue example") << "12.345" << qint64(3) << 9.5 << QStringLiteral("￥035.18");
    // 0.335 × 3 = 1.005 exactly: binary floating point gives 1.00499999...
    QTest::newRow("half cent rounds up") << "0.335" << qint64(3) << 10.0 << QStringLiteral("￥001.01");
    // Rounding goes half away from zero: -1.005 goes to -1.01, mirroring the row above. The minus
    // sign is written before the currency sign.
    QTest::newRow("negative half cent") << "-0.335" << qint64(3) << 10.0 << QStringLiteral("-￥001.01");
    // 1.15 × 7 × 0.5 = 4.025
    QTest::newRow("half discount") << "1.15" << qint64(7) << 5.0 << QStringLiteral("￥004.03");
    // The agio column is a discount in tenths, so 8.0 means 80%: 19.99 × 100 × 0.8 = 1599.2, shown
    // with a comma group and two decimals.
    QTest::newRow("eighty percent") << "19.99" << qint64(100) << 8.0 << QStringLiteral("￥1,599.20");
    // 8.75 tenths is 87.5%, which gives 87.5 on 100 yuan. The integer part is padded to three
    // digits, hence 087.
    QTest::newRow("discount with decimals") << "100" << qint64(1) << 8.75 << QStringLiteral("￥087.50");
    // 99999.9999 × 10000 = 999999999.999, which rounds up to a whole yuan at the cent.
    QTest::newRow("large bill") << "99999.9999" << qint64(10000) << 10.0 << QStringLiteral("￥999,999,999.00");
    QTest::newRow("zero quantity") << "12.5" << qint64(0) << 10.0 << QStringLiteral("￥000.00");
}

void TestMoney::lineAmountIsExact()
{
    QFETCH(QString, price);
    QFETCH(qint64, quantity);
    QFETCH(double, agio);
    QFETCH(QString, shown);
    // ok starts false, so the QVERIFY proves that fromText set it to true rather than leaving it
    // untouched.
    bool ok = false;
    const Money p = Money::fromText(price, &ok);
    QVERIFY(ok);
    QCOMPARE(lineAmount(p, quantity, agio).toDisplayText(), shown);
}

void TestMoney::displayText_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << "0" << QStringLiteral("￥000.00");
    QTest::newRow("small") << "5" << QStringLiteral("￥005.00");
    QTest::newRow("three digits") << "999.994" << QStringLiteral("￥999.99");
    // 999.995 rounds up past the three-digit padding and gains a thousands group.
    QTest::newRow("rounds to thousand") << "999.995" << QStringLiteral("￥1,000.00");
    QTest::newRow("millions") << "1234567.891" << QStringLiteral("￥1,234,567.89");
    QTest::newRow("negative") << "-1234.5" << QStringLiteral("-￥1,234.50");
    // A negative amount that rounds to zero cents is shown without a minus sign.
    QTest::newRow("negative rounding to zero") << "-0.004" << QStringLiteral("￥000.00");
}

void TestMoney::displayText()
{
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    QCOMPARE(Money::fromText(amount).toDisplayText(), shown);
}

void TestMoney::parsesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("dbText");
    // toDbText always writes four decimals: 12.345 becomes 12.3450 and -3 becomes -3.0000.
    QTest::newRow("plain") << "12.345" << true << "12.3450";
    QTest::newRow("grouped") << "1,234.5" << true << "1234.5000";
    QTest::newRow("signs") << "-3" << true << "-3.0000";
    QTest::newRow("leading point") << ".5" << true << "0.5000";
    QTest::newRow("blanks") << " 7 " << true << "7.0000";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    // A group that is not three digits makes the text invalid, while 1,234.5 parses.
    QTest::newRow("bad grouping") << "12,34" << false << "";
}

void TestMoney::parsesText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, dbText);
    // ok starts opposite to the expected result, so a fromText that never writes ok fails the
    // comparison on every row.
    bool ok = !valid;
    const Money m = Money::fromText(text, &ok);
    QCOMPARE(ok, valid);
    if (valid)
        QCOMPARE(m.toDbText(), dbText);
}

void TestMoney::readsDatabaseValues()
{
    // Decimal yuan as drivers give them: text, a double or an integer.
    QCOMPARE(Money::fromDb(QVariant(QStringLiteral("12.3450"))), Money::fromText(u"12.345"));
    QCOMPARE(Money::fromDb(QVariant(12.345)), Money::fromText(u"12.345"));
    // A double read from a driver is rounded, so 0.1 + 0.2, which is not exactly 0.3 in binary,
    // still compares equal to 0.3.
    QCOMPARE(Money::fromDb(QVariant(0.1 + 0.2)), Money::fromText(u"0.3"));
    QCOMPARE(Money::fromDb(QVariant(qint64(42))), Money::fromYuan(42));
    QCOMPARE(Money::fromDb(QVariant()), Money());
    // 12.345 × 0.95 = 11.72775. toDbText keeps four decimals and rounds the fifth half up, giving
    // 11.7278.
    QCOMPARE(discountedPrice(Money::fromText(u"12.345"), 9.5).toDbText(), QStringLiteral("11.7278"));
}

void TestMoney::outOfRangeThrows()
{
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromYuan(100000000000LL));
    // Each factor is in range, but the product of 1.8 × 10^11 yuan is not, so the multiplication
    // itself throws.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromYuan(90000000000LL) * 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromDouble(1e300));
}

void TestMoney::storedInEachEngine_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("onSQLite"); // 10^-4 yuan
    QTest::addColumn<QString>("onPostgreSQL");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("four decimals") << "12.345" << qint64(123450) << "12.3450" << "12.345";
    QTest::newRow("smallest step") << "0.0001" << qint64(1) << "0.0001" << "0.0001";
    QTest::newRow("negative") << "-0.0003" << qint64(-3) << "-0.0003" << "-0.0003";
    // 5 × 10^-5 yuan is half a stored step. Storing rounds it to one whole step, so the value read
    // back differs from the input.
    QTest::newRow("half a step rounds away from zero") << "0.00005" << qint64(1) << "0.0001" << "0.0001";
    QTest::newRow("negative half a step") << "-0.00005" << qint64(-1) << "-0.0001" << "-0.0001";
    // 9 × 10^10 yuan is 9 × 10^14 steps, still inside both the Money range and a 64-bit integer.
    QTest::newRow("large") << "90000000000" << qint64(900000000000000) << "90000000000.0000" << "90000000000";
}

void TestMoney::storedInEachEngine()
{
    QFETCH(QString, amount);
    QFETCH(qint64, onSQLite);
    QFETCH(QString, onPostgreSQL);
    QFETCH(QString, readBack);
    const Money money = Money::fromText(amount);
    // SQLite must receive a LongLong count of 10^-4 yuan and PostgreSQL a four-decimal value. Each
    // amount is checked in both forms and read back from each.
    const Dialect lite(Engine::SQLite), pg(Engine::PostgreSQL);
    const QVariant stored = lite.moneyToDb(money);
    QCOMPARE(stored.typeId(), QMetaType::LongLong);
    QCOMPARE(stored.toLongLong(), onSQLite);
    QCOMPARE(pg.moneyToDb(money).toString(), onPostgreSQL);
    QCOMPARE(lite.moneyFromDb(stored), Money::fromText(readBack));
    QCOMPARE(pg.moneyFromDb(pg.moneyToDb(money)), Money::fromText(readBack));
}

void TestMoney::readsComputedAmountsOnSQLite()
{
    const Dialect lite(Engine::SQLite);
    // AL_PRICE*AL_AGIO*0.1 for 12.345 at 9.5: a double of 10^-4 yuan.
    QCOMPARE(lite.moneyFromDb(QVariant(123450 * 9.5 * 0.1)), Money::fromText(u"11.72775"));
    // The integer count may also arrive as text; it is still read as 10^-4 yuan, so 123450 reads
    // as 12.345.
    QCOMPARE(lite.moneyFromDb(QVariant(QStringLiteral("123450"))), Money::fromText(u"12.345"));
    QCOMPARE(lite.moneyFromDb(QVariant()), Money());
    // 10^15 steps is 10^11 yuan, past the Money range, so reading it raises DbError rather than
    // std::overflow_error.
    QVERIFY_THROWS_EXCEPTION(DbError, lite.moneyFromDb(QVariant(qint64(1000000000000000LL))));
    QVERIFY_THROWS_EXCEPTION(DbError, lite.moneyFromDb(QVariant(1e300)));
}

void TestMoney::lineAmountSumsReadWholeOrFail()
{
    // Line amount sums arrive in 10^-8 yuan: 3518325000 is 35.18325, the first line-amount row,
    // and 100000000 is one yuan. Signed, unsigned and text forms are all accepted.
    QCOMPARE(Dialect::lineAmountSumFromDb(QVariant(qint64(3518325000))), Money::fromText(u"35.18325"));
    QCOMPARE(Dialect::lineAmountSumFromDb(QVariant(quint64(100000000))), Money::fromYuan(1));
    QCOMPARE(Dialect::lineAmountSumFromDb(QVariant(QStringLiteral("-100000000"))), Money::fromYuan(-1));
    QCOMPARE(Dialect::lineAmountSumFromDb(QVariant()), Money());
    // SQLite turns an overflowing product into a double; an exact whole one is fine.
    QCOMPARE(Dialect::lineAmountSumFromDb(QVariant(200000000.0)), Money::fromYuan(2));
    // Each of these fails instead of being rounded: 1e19 is beyond a signed 64-bit integer, 0.5 is
    // not a whole unit, and the text 1e30 is too large.
    QVERIFY_THROWS_EXCEPTION(DbError, Dialect::lineAmountSumFromDb(QVariant(1e19)));
    QVERIFY_THROWS_EXCEPTION(DbError, Dialect::lineAmountSumFromDb(QVariant(0.5)));
    QVERIFY_THROWS_EXCEPTION(DbError, Dialect::lineAmountSumFromDb(QVariant(QStringLiteral("1e30"))));
}

// QTEST_GUILESS_MAIN supplies main without a GUI application. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
