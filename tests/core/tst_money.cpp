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
    QTest::newRow("negative half cent") << "-0.335" << qint64(3) << 10.0 << QStringLiteral("-￥001.01");
    // 1.15 × 7 × 0.5 = 4.025
    QTest::newRow("half discount") << "1.15" << qint64(7) << 5.0 << QStringLiteral("￥004.03");
    QTest::newRow("eighty percent") << "19.99" << qint64(100) << 8.0 << QStringLiteral("￥1,599.20");
    QTest::newRow("discount with decimals") << "100" << qint64(1) << 8.75 << QStringLiteral("￥087.50");
    QTest::newRow("large bill") << "99999.9999" << qint64(10000) << 10.0 << QStringLiteral("￥999,999,999.00");
    QTest::newRow("zero quantity") << "12.5" << qint64(0) << 10.0 << QStringLiteral("￥000.00");
}

void TestMoney::lineAmountIsExact()
{
    QFETCH(QString, price);
    QFETCH(qint64, quantity);
    QFETCH(double, agio);
    QFETCH(QString, shown);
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
    QTest::newRow("rounds to thousand") << "999.995" << QStringLiteral("￥1,000.00");
    QTest::newRow("millions") << "1234567.891" << QStringLiteral("￥1,234,567.89");
    QTest::newRow("negative") << "-1234.5" << QStringLiteral("-￥1,234.50");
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
    QTest::newRow("plain") << "12.345" << true << "12.3450";
    QTest::newRow("grouped") << "1,234.5" << true << "1234.5000";
    QTest::newRow("signs") << "-3" << true << "-3.0000";
    QTest::newRow("leading point") << ".5" << true << "0.5000";
    QTest::newRow("blanks") << " 7 " << true << "7.0000";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    QTest::newRow("bad grouping") << "12,34" << false << "";
}

void TestMoney::parsesText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, dbText);
    bool ok = !valid;
    const Money m = Money::fromText(text, &ok);
    QCOMPARE(ok, valid);
    if (valid)
        QCOMPARE(m.toDbText(), dbText);
}

void TestMoney::readsDatabaseValues()
{
    // PostgreSQL numeric arrives as text, SQLite as a double or an integer.
    QCOMPARE(Money::fromDb(QVariant(QStringLiteral("12.3450"))), Money::fromText(u"12.345"));
    QCOMPARE(Money::fromDb(QVariant(12.345)), Money::fromText(u"12.345"));
    QCOMPARE(Money::fromDb(QVariant(0.1 + 0.2)), Money::fromText(u"0.3"));
    QCOMPARE(Money::fromDb(QVariant(qint64(42))), Money::fromYuan(42));
    QCOMPARE(Money::fromDb(QVariant()), Money());
    QCOMPARE(discountedPrice(Money::fromText(u"12.345"), 9.5).toDbText(), QStringLiteral("11.7278"));
}

void TestMoney::outOfRangeThrows()
{
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromYuan(100000000000LL));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromYuan(90000000000LL) * 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromDouble(1e300));
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
