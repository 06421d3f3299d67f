/*
 * Tests BatchInsert, which gathers rows value by value through add and sends them as multi-row
 * INSERT statements of a set size. It can also collect the generated keys. Full statements go out
 * while rows are being added, flush sends the remaining rows, and takeKeys hands over the keys in
 * row order and empties its list. The tests read every row back by its key, check that a failing
 * statement throws DbError, and check the planner statistics after a load.
 */
#include "ScratchDatabase.h"
#include "data/BatchInsert.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QTest>

namespace {

// A statement of seven rows, so that few rows make full statements and tails.
constexpr int RowsPerStatement = 7;

// Example: row 0 gives (0 + 89) * 10000 = 890000 units, negated since 0 % 5 is 0. Row 1 gives
// (1234567 + 89) * 10000 = 12346560000.
Money amountOf(int row)
{
    // Four decimals, and negative now and then.
    return Money::fromUnits((qint64(row) * 1234567 + 89) * 10000 * (row % 5 == 0 ? -1 : 1));
}

// The milliseconds make the read-back comparison check that stored times keep them.
QDateTime dateOf(int row)
{
    return QDateTime(QDate(2024, 1, 1).addDays(row), QTime(23, 33, 7, 700));
}

QString modeOf(int row)
{
    // A null text is stored as an empty one, like Query stores it.
    return row % 3 == 0 ? QString() : QStringLiteral("月结%1").arg(row);
}

// The P_O_ID of -1 keeps these rows out of the final count, which only takes P_O_ID >= 0.
qint64 addPaymentElsewhere(Database &db)
{
    return Query(db, QStringLiteral("INSERT INTO Payment (P_O_ID) VALUES (-1)")).execInsert(QStringLiteral("P_ID"));
}

} // namespace

class TestBatchInsert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysFollowTheRowsAdded_data();
    void keysFollowTheRowsAdded();
    void failingStatementThrows();
    void serverKnowsTheTableHasGrown();
};

// Row counts around the statement size: 0, 1, 6, 7 and 23. The last is three full statements with
// two rows left over.
void TestBatchInsert::keysFollowTheRowsAdded_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("one short of a statement") << RowsPerStatement - 1;
    QTest::newRow("one statement") << RowsPerStatement;
    QTest::newRow("statements and a tail") << 3 * RowsPerStatement + 2;
}

void TestBatchInsert::keysFollowTheRowsAdded()
{
    QFETCH(int, rows);
    ScratchDatabase scratch;
    Database db, other;
    scratch.open(db);
    other.open(scratch.params());
    BatchInsert payments(db, QStringLiteral("Payment"),
                         {QStringLiteral("P_O_ID"), QStringLiteral("P_MONEY"), QStringLiteral("P_DATE"),
                          QStringLiteral("P_MODE")},
                         RowsPerStatement);
    // Keys are requested before any row is added.
    payments.collectKeys(QStringLiteral("P_ID"));
    std::vector<qint64> keys;
    for (int row = 0; row < rows; ++row) {
        payments.add(row).add(amountOf(row)).add(dateOf(row)).add(modeOf(row));
        // Another client's rows between the statements take keys in between.
        if (row % RowsPerStatement == RowsPerStatement - 1)
            addPaymentElsewhere(other);
    }
    // Only the rows of an unfinished statement stay pending. For 23 rows, 21 have gone out in
    // three statements and 2 wait for flush.
    QCOMPARE(payments.pendingRows(), rows % RowsPerStatement);
    payments.flush();
    QCOMPARE(payments.pendingRows(), 0);
    keys = payments.takeKeys();
    // There is one key per row even with the other client's rows in between, so keys need not be
    // consecutive; each one is looked up on its own.
    QCOMPARE(int(keys.size()), rows);
    QVERIFY(payments.takeKeys().empty());

    for (int row = 0; row < rows; ++row) {
        Query q(db, QStringLiteral("SELECT P_O_ID, P_MONEY, P_DATE, P_MODE FROM Payment WHERE P_ID=:id"));
        q.bind(QStringLiteral(":id"), keys[size_t(row)]).exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("P_O_ID")), row);
        QCOMPARE(q.money(QStringLiteral("P_MONEY")), amountOf(row));
        QCOMPARE(q.dateTime(QStringLiteral("P_DATE")), dateOf(row));
        QVERIFY(!q.value(QStringLiteral("P_MODE")).isNull());
        QCOMPARE(q.text(QStringLiteral("P_MODE")), modeOf(row));
    }
    // P_O_ID >= 0 leaves out the other client's rows, so the count equals the rows added here.
    Query total(db, QStringLiteral("SELECT COUNT(*) FROM Payment WHERE P_O_ID >= 0"));
    total.exec();
    QVERIFY(total.next());
    QCOMPARE(total.value(0).toInt(), rows);
}

void TestBatchInsert::failingStatementThrows()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    BatchInsert payments(db, QStringLiteral("Payment"), {QStringLiteral("P_O_ID"), QStringLiteral("P_MODE")},
                         RowsPerStatement);
    payments.add(1).add(QStringLiteral("现结"));
    // Longer than the column takes.
    payments.add(2).add(QString(51, QLatin1Char('x')));
    // Both rows sit in one pending statement, so the error surfaces at flush rather than at add.
    QVERIFY_THROWS_EXCEPTION(DbError, payments.flush());
}

void TestBatchInsert::serverKnowsTheTableHasGrown()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // The whole load runs inside one transaction, which is committed at the end.
    Transaction t(db);
    BatchInsert payments(db, QStringLiteral("Payment"), {QStringLiteral("P_O_ID")}, RowsPerStatement);
    constexpr int Rows = 100 * RowsPerStatement;
    for (int row = 0; row < Rows; ++row)
        payments.add(row);
    payments.flush();
    // With 700 rows, the PostgreSQL branch requires reltuples of at least 350.
    if (db.engine() == Engine::PostgreSQL) {
        // The planner counts the rows of the load, not the empty table it
        // began with: at least half of them, the last time they doubled.
        Query q(db, QStringLiteral("SELECT reltuples FROM pg_class WHERE relname = 'payment'"));
        q.exec();
        QVERIFY(q.next());
        QVERIFY2(q.real(QStringLiteral("reltuples")) >= Rows / 2, qPrintable(q.text(QStringLiteral("reltuples"))));
    } else {
        // The clerks' databases plan without statistics; a generated one as well.
        Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE name LIKE 'sqlite_stat%'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("n")), 0);
    }
    t.commit();
}

QTEST_GUILESS_MAIN(TestBatchInsert)
#include "tst_batch_insert.moc"
