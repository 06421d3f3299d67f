/*
 * Checks that the per-specification stock kept in SpecStock stays equal to a full recount of the
 * bill lines by fullStockSumsSql. keptFigures and fullSums turn each side into a map from PSC_ID
 * to stock, so one QCOMPARE covers every specification. RandomWriter applies random writes of many
 * kinds to Orders and AccoutList, including ones that leave the figure alone or are rolled back.
 * The tests compare after batches of those writes, after StockFigure::rebuild repairs a damaged
 * table, and after two connections write at once. The alert's stock section is also checked
 * against one built from the full sums.
 */
#include "FullStockSums.h"
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/StockFigure.h"
#include "data/Transaction.h"
#include "shell/Alerts.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <optional>

namespace {

// The day handed to alertText, fixed so the expected text does not depend on the clock.
const QDate Today(2026, 12, 13);
// Number of specifications addCatalogue creates; spec() draws ids from 1 to Specs, so random lines
// point at catalogue rows unless it yields NULL.
constexpr int Specs = 8;

using Figures = QMap<qint64, qint64>;

// Specification -> stock, for the specifications that have one.
Figures fullSums(Database &db)
{
    Query q(db, fullStockSumsSql());
    q.exec();
    Figures figures;
    // A NULL PSC_ID row sums the lines that have no specification. A NULL AL_NUMBER means every
    // counted line for that specification lacks a quantity, since SUM skips NULLs. Neither is a
    // figure, so both stay out of the map.
    while (q.next())
        if (!q.value(QStringLiteral("PSC_ID")).isNull() && !q.value(QStringLiteral("AL_NUMBER")).isNull())
            figures.insert(q.integer(QStringLiteral("PSC_ID")), q.integer(QStringLiteral("AL_NUMBER")));
    return figures;
}

Figures keptFigures(Database &db)
{
    Query q(db, QStringLiteral("SELECT PSC_ID, SS_NUMBER, SS_LINES FROM SpecStock"));
    q.exec();
    Figures figures;
    while (q.next()) {
        const qint64 lines = q.integer(QStringLiteral("SS_LINES"));
        const qint64 number = q.integer(QStringLiteral("SS_NUMBER"));
        // A positive SS_LINES marks a real figure, and zero lines with zero stock is a leftover
        // row that is skipped. Any other row is inconsistent and goes in under the negated id,
        // which fullSums never produces, so the maps differ. For example, PSC_ID 3 with SS_LINES 0
        // and SS_NUMBER 4 becomes key -3.
        if (lines < 0 || (lines == 0 && number != 0))
            figures.insert(-q.integer(QStringLiteral("PSC_ID")), number); // shows up as a difference
        else if (lines > 0)
            figures.insert(q.integer(QStringLiteral("PSC_ID")), number);
    }
    return figures;
}

// random.bounded(100) gives 0 to 99, so a percent of 5 turns the value into NULL for draws 0 to 4,
// five times in a hundred.
QVariant maybeNull(QRandomGenerator &random, int percent, const QVariant &value)
{
    return int(random.bounded(100)) < percent ? QVariant() : value;
}

// Gives -1 only when the query returns no row. An aggregate such as MAX returns one row even on an
// empty table, holding NULL, which toLongLong reads as 0.
qint64 scalar(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : -1;
}

qint64 anyId(Database &db, QRandomGenerator &random, const QString &table, const QString &key)
{
    const qint64 last = scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
    // The draw covers 1 to last + 2: with a largest key of 10 it picks 1 to 12. Keys 11 and 12,
    // and keys freed by deletes, match no row, so the statement changes nothing. An empty table
    // gives 1.
    return last <= 0 ? 1 : 1 + random.bounded(int(last) + 2); // now and then one that is not there
}

// Every kind of change the windows, other clients or a hand at the database
// make to bills and lines, chosen at random.
class RandomWriter
{
public:
    RandomWriter(Database &db, quint32 seed) : m_db(db), m_random(seed) {}

    // Each of the 20 kinds is equally likely. Inserts take five of them, so the tables keep
    // growing while updates and deletes work on them.
    void step()
    {
        const int kind = int(m_random.bounded(20));
        switch (kind) {
        case 0:
        case 1:
            insertBill();
            break;
        case 2:
            run(QStringLiteral("UPDATE Orders SET S_O_TYPE=:v WHERE S_O_ID=:id"), billType(), bill());
            break;
        case 3:
            // The sums count only bills with S_O_EXIST 0, so setting 1 takes all of the bill's
            // lines out of the stock and setting 0 brings them back.
            run(QStringLiteral("UPDATE Orders SET S_O_EXIST=:v WHERE S_O_ID=:id"), int(m_random.bounded(2)), bill());
            break;
        case 4:
            run(QStringLiteral("DELETE FROM Orders WHERE S_O_ID=:id"), {}, bill());
            break;
        // bounded(3) adds 0 to 2, so the new key is one to three past the current maximum and
        // never a key in use.
        case 5:
            // A key moved; its lines now point at nothing, or at a bill written later.
            run(QStringLiteral("UPDATE Orders SET S_O_ID=:v WHERE S_O_ID=:id"),
                scalar(m_db, QStringLiteral("SELECT MAX(S_O_ID) FROM Orders")) + 1 + m_random.bounded(3), bill());
            break;
        case 6:
        case 7:
        case 8:
            insertLine();
            break;
        case 9:
            run(QStringLiteral("UPDATE AccoutList SET AL_NUMBER=:v WHERE AL_ID=:id"), number(), line());
            break;
        case 10:
            run(QStringLiteral("UPDATE AccoutList SET PSC_ID=:v WHERE AL_ID=:id"), spec(), line());
            break;
        case 11:
            run(QStringLiteral("UPDATE AccoutList SET AL_O_ID=:v WHERE AL_ID=:id"), bill(), line());
            break;
        case 12:
            run(QStringLiteral("UPDATE AccoutList SET AL_EXIST=:v WHERE AL_ID=:id"), int(m_random.bounded(2)), line());
            break;
        case 13:
            run(QStringLiteral("DELETE FROM AccoutList WHERE AL_ID=:id"), {}, line());
            break;
        // run binds value to :v, so the bill goes to AL_O_ID and the line's id to :id. The list
        // fills :v2 to :v4 in order with a specification, a quantity, and AL_EXIST 1 one time in
        // ten; run binds :p itself.
        case 14:
            // Everything at once, as an editor saving the whole line does.
            run(QStringLiteral("UPDATE AccoutList SET AL_O_ID=:v, PSC_ID=:v2, AL_NUMBER=:v3, AL_EXIST=:v4, "
                               "AL_PRICE=:p WHERE AL_ID=:id"),
                bill(), line(), {spec(), number(), int(m_random.bounded(10) == 0)});
            break;
        case 15:
            // Nothing that counts: the figure stays.
            run(QStringLiteral("UPDATE AccoutList SET AL_AGIO=:v WHERE AL_ID=:id"), 9.5, line());
            // Assigning S_O_TYPE to itself writes the type column without changing its value, and
            // no sum reads AL_AGIO or S_O_REMARK.
            run(QStringLiteral("UPDATE Orders SET S_O_TYPE=S_O_TYPE, S_O_REMARK=:v WHERE S_O_ID=:id"),
                QStringLiteral("备注"), bill());
            break;
        case 16:
            // Deleting a bill marks its lines too, in one statement each.
            deleteBillWithLines();
            break;
        case 17:
            // Many bills in one statement.
            run(QStringLiteral("UPDATE Orders SET S_O_TYPE=:v WHERE S_O_ID > :id"), billType(), bill());
            break;
        case 18:
            abandonedChanges();
            break;
        default:
            // The remaining draw, 19, marks all live lines of one bill deleted in one statement;
            // :id is its only parameter.
            run(QStringLiteral("UPDATE AccoutList SET AL_EXIST=0 WHERE AL_O_ID=:id AND AL_EXIST=1"), {}, bill());
            break;
        }
    }

private:
    qint64 bill() { return anyId(m_db, m_random, QStringLiteral("Orders"), QStringLiteral("S_O_ID")); }
    qint64 line() { return anyId(m_db, m_random, QStringLiteral("AccoutList"), QStringLiteral("AL_ID")); }
    // Specification ids run from 1 to Specs and quantities from -3 to 39, so zero and negative
    // quantities occur; each is NULL one time in twenty.
    QVariant spec() { return maybeNull(m_random, 5, 1 + int(m_random.bounded(Specs))); }
    QVariant number() { return maybeNull(m_random, 5, int(m_random.bounded(-3, 40))); }
    // Now and then a type no bill has, or none at all.
    QVariant billType() { return maybeNull(m_random, 3, 1 + int(m_random.bounded(m_random.bounded(8) == 0 ? 6 : 4))); }

    // The key is given explicitly. orphan is the largest bill id that lines point at but no bill
    // has, or 0 when there is none. When one exists, it is reused one time in three, so lines that
    // counted for nothing may start counting the moment the bill appears. One bill in eight is
    // written already deleted.
    void insertBill()
    {
        Query q(m_db, QStringLiteral("INSERT INTO Orders (S_O_ID, S_O_SERIAL, S_O_TYPE, S_O_EXIST) VALUES (:id, 'B', :t, :e)"));
        // Mostly the next key; sometimes a key that lines already point at.
        const qint64 next = scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(S_O_ID), 0) FROM Orders")) + 1;
        const qint64 orphan = scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(AL_O_ID), 0) FROM AccoutList "
                                                          "WHERE AL_O_ID NOT IN (SELECT S_O_ID FROM Orders)"));
        q.bind(QStringLiteral(":id"), orphan > 0 && m_random.bounded(3) == 0 ? orphan : next);
        q.bind(QStringLiteral(":t"), billType()).bind(QStringLiteral(":e"), int(m_random.bounded(8) == 0)).exec();
    }

    // The bill may not exist, and the specification and quantity may be NULL. One line in ten is
    // written with AL_EXIST 1, so it does not count until changed.
    void insertLine()
    {
        Query(m_db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST) "
                                   "VALUES (:o, :s, :p, :n, 10, :e)"))
            .bind(QStringLiteral(":o"), QVariant(bill()))
            .bind(QStringLiteral(":s"), spec())
            .bind(QStringLiteral(":p"), Money::fromText(QStringLiteral("1.5")))
            .bind(QStringLiteral(":n"), number())
            .bind(QStringLiteral(":e"), int(m_random.bounded(10) == 0))
            .exec();
    }

    void deleteBillWithLines()
    {
        // The id is drawn before the transaction opens, so its lookup query runs outside it.
        const qint64 id = bill();
        Transaction t(m_db);
        // The subquery marks lines only if the bill is there, and does so before the bill itself.
        // Both updates commit together.
        Query(m_db, QStringLiteral("UPDATE AccoutList SET AL_EXIST=1 WHERE AL_O_ID IN "
                                   "(SELECT S_O_ID FROM Orders WHERE S_O_ID=:id)"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        Query(m_db, QStringLiteral("UPDATE Orders SET S_O_EXIST=1 WHERE S_O_ID=:id")).bind(QStringLiteral(":id"), id).exec();
        t.commit();
    }

    // Rolled back: the figure goes back with the lines.
    void abandonedChanges()
    {
        // t is never committed, so the new line, the deleted bill and the removed line last only
        // until t goes out of scope. The comparison after the round must find none of them.
        Transaction t(m_db);
        insertLine();
        run(QStringLiteral("UPDATE Orders SET S_O_EXIST=1 WHERE S_O_ID=:id"), {}, bill());
        run(QStringLiteral("DELETE FROM AccoutList WHERE AL_ID=:id"), {}, line());
    }

    // :v is bound only when the statement names it; the check also matches :v2, which only comes
    // with :v. Entries of more go to :v2, :v3 and on in order. Any :p gets a price of 2. :id is
    // always bound, so every statement passed here must name it.
    void run(const QString &sql, const QVariant &value, qint64 id, const QVariantList &more = {})
    {
        Query q(m_db, sql);
        if (sql.contains(QStringLiteral(":v")))
            q.bind(QStringLiteral(":v"), value);
        for (int i = 0; i < more.size(); ++i)
            q.bind(QStringLiteral(":v%1").arg(i + 2), more[i]);
        if (sql.contains(QStringLiteral(":p")))
            q.bind(QStringLiteral(":p"), Money::fromText(QStringLiteral("2")));
        q.bind(QStringLiteral(":id"), id).exec();
    }

    Database &m_db;
    // Seeded, so the same seed on a fresh scratch database replays the same writes.
    QRandomGenerator m_random;
};

// Each level's row i names row i of the level above. That needs each table to hand out keys 1 to
// Specs in insertion order, which also makes PSC_ID i match spec() and the numbered names in the
// expected alert text.
void addCatalogue(Database &db)
{
    for (int i = 1; i <= Specs; ++i) {
        Query(db, QStringLiteral("INSERT INTO ProductSort (PST_NAME) VALUES (:n)")).bind(QStringLiteral(":n"), QStringLiteral("类%1").arg(i)).exec();
        Query(db, QStringLiteral("INSERT INTO ProductSeries (PSE_NAME, PST_ID) VALUES (:n, :p)"))
            .bind(QStringLiteral(":n"), QStringLiteral("系%1").arg(i)).bind(QStringLiteral(":p"), i).exec();
        Query(db, QStringLiteral("INSERT INTO Products (P_NAME, PSE_ID) VALUES (:n, :p)"))
            .bind(QStringLiteral(":n"), QStringLiteral("品%1").arg(i)).bind(QStringLiteral(":p"), i).exec();
        Query(db, QStringLiteral("INSERT INTO ProductSpec (PSC_SPEC, P_ID) VALUES (:n, :p)"))
            .bind(QStringLiteral(":n"), QStringLiteral("规%1").arg(i)).bind(QStringLiteral(":p"), i).exec();
    }
}

// Levels run from -5 to 59, NULL one time in ten. A negative level is passed only by a stock below
// it, and the reference never reports a NULL level.
void setWarningLevels(Database &db, QRandomGenerator &random)
{
    for (int i = 1; i <= Specs; ++i)
        Query(db, QStringLiteral("UPDATE ProductSpec SET PSC_INDICATE=:w WHERE PSC_ID=:id"))
            .bind(QStringLiteral(":w"), maybeNull(random, 10, int(random.bounded(-5, 60))))
            .bind(QStringLiteral(":id"), i)
            .exec();
}

qint64 addBill(Database &db, int type)
{
    return Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE) VALUES ('B', :t)"))
        .bind(QStringLiteral(":t"), type)
        .execInsert(QStringLiteral("S_O_ID"));
}

// Takes QVariants so a test can pass a null bill, specification or quantity; AL_EXIST is left to
// the column's default.
void addLine(Database &db, const QVariant &bill, const QVariant &spec, const QVariant &number)
{
    Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_NUMBER, AL_AGIO) VALUES (:o, :s, :n, 10)"))
        .bind(QStringLiteral(":o"), bill)
        .bind(QStringLiteral(":s"), spec)
        .bind(QStringLiteral(":n"), number)
        .exec();
}

} // namespace

// Each test builds its own ScratchDatabase and catalogue before writing.
class TestStockFigure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptFigureFollowsEveryChange();
    void rebuildRepairsATamperedFigure();
    void alertUnchangedOnEdgeCases();
    void concurrentLineAndBillChangesBothCount_data();
    void concurrentLineAndBillChangesBothCount();
};

// Forty rounds of forty writes, 1600 in all, with the maps compared after every round, so a drift
// is caught near the write that caused it. Every tenth round the warning levels are drawn again
// and the alert checked, four times in all.
void TestStockFigure::keptFigureFollowsEveryChange()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addCatalogue(db);
    RandomWriter writer(db, 20261213);
    QRandomGenerator levels(7);
    for (int round = 1; round <= 40; ++round) {
        for (int i = 0; i < 40; ++i)
            writer.step();
        QCOMPARE(keptFigures(db), fullSums(db));
        if (round % 10 == 0) {
            setWarningLevels(db, levels);
            QCOMPARE(alertText(db, QStringLiteral("1"), Today), stockSectionFromFullSums(db));
        }
    }
    // The counts of lines agree as well.
    QCOMPARE(StockFigure::rebuild(db), 0);
    // These checks show the random writes built up enough data for the comparisons to mean
    // something. That is more than 100 lines and, with Specs / 2 = 4, at least five specifications
    // with a positive line count.
    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccoutList")) > 100);
    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM SpecStock WHERE SS_LINES > 0")) > Specs / 2);
}

void TestStockFigure::rebuildRepairsATamperedFigure()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addCatalogue(db);
    // A different seed from the first test, so a different mix of writes.
    RandomWriter writer(db, 99);
    for (int i = 0; i < 300; ++i)
        writer.step();
    const Figures right = fullSums(db);
    // rebuild counts 0 when it corrects nothing, confirming the figures were right before the
    // damage below.
    QCOMPARE(StockFigure::rebuild(db), 0);
    QCOMPARE(keptFigures(db), right);

    Query(db, QStringLiteral("UPDATE SpecStock SET SS_NUMBER = SS_NUMBER + 5 WHERE PSC_ID = 1")).exec();
    // Only the line count changes, which keptFigures may not show; the count rebuild returns is
    // what proves it was found.
    Query(db, QStringLiteral("UPDATE SpecStock SET SS_LINES = SS_LINES + 1 WHERE PSC_ID = 2")).exec();
    Query(db, QStringLiteral("DELETE FROM SpecStock WHERE PSC_ID = 3")).exec();
    Query(db, QStringLiteral("INSERT INTO SpecStock (PSC_ID, SS_NUMBER, SS_LINES) VALUES (999, 4, 1)")).exec();
    // Left behind by lines that went away: no figure, and nothing wrong.
    Query(db, QStringLiteral("INSERT INTO SpecStock (PSC_ID, SS_NUMBER, SS_LINES) VALUES (998, 0, 0)")).exec();
    QVERIFY(keptFigures(db) != right);

    // The four are spec 1's stock, spec 2's line count, spec 3's missing row, and the row for 999,
    // which is in no sum. The leftover 998 row is not counted.
    QCOMPARE(StockFigure::rebuild(db), 4);
    QCOMPARE(keptFigures(db), right);
    QCOMPARE(StockFigure::rebuild(db), 0);
    // The triggers carry on from the repaired figure.
    for (int i = 0; i < 100; ++i)
        writer.step();
    // Continuing the same writer on the repaired table checks that later writes build on the
    // rebuilt figures.
    QCOMPARE(keptFigures(db), fullSums(db));
}

// Builds one case per edge by hand and requires the reference and alertText to give the same exact
// text. Reported are 1 (5 against 6), 4 (0 against 1), 5 (-2), 6 (only the purchase line counts, 1
// against 2) and 8 (-1). Spec 2 ends equal to its level, 3 has no figure and 7 has a NULL level.
// Spec 42 and the line without a specification match no catalogue row.
void TestStockFigure::alertUnchangedOnEdgeCases()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addCatalogue(db);
    auto level = [&](int spec, const QVariant &warning) {
        Query(db, QStringLiteral("UPDATE ProductSpec SET PSC_INDICATE=:w WHERE PSC_ID=:id"))
            .bind(QStringLiteral(":w"), warning)
            .bind(QStringLiteral(":id"), spec)
            .exec();
    };
    const qint64 purchase = addBill(db, 1);
    const qint64 sale = addBill(db, 3);
    const qint64 purchaseReturn = addBill(db, 2);
    const qint64 customerReturn = addBill(db, 4);
    const qint64 otherType = addBill(db, 5);
    const QVariant none;

    addLine(db, purchase, 1, 10);               // 1: 10 - 4 + 1 - 2 = 5 < 6
    addLine(db, sale, 1, 4);
    addLine(db, customerReturn, 1, 1);
    addLine(db, purchaseReturn, 1, 2);
    addLine(db, otherType, 1, -100);            //    a type that moves no goods
    level(1, 6);
    addLine(db, purchase, 2, 6);                // 2: exactly at its level: not below
    level(2, 6);
    addLine(db, purchase, 3, none);             // 3: only lines without a quantity: no figure
    level(3, 5);
    addLine(db, purchase, 4, 3);                // 4: sold what came in: 0 < 1
    addLine(db, sale, 4, 3);
    level(4, 1);
    addLine(db, sale, 5, 2);                    // 5: negative with the default level 0
    addLine(db, purchase, 5, none);             //    a line without quantity beside it
    addLine(db, 9999, 6, -50);                  // 6: a line whose bill is missing
    addLine(db, purchase, 6, 1);                //    1 < 2
    level(6, 2);
    addLine(db, purchase, none, -7);            //    a line without a specification
    addLine(db, sale, 42, 9);                   // 42: not in the catalogue: not reported
    addLine(db, sale, 7, 3);                    // 7: a level of NULL is never passed
    level(7, none);
    // 8: has lines, but its product, series and sort are gone: empty names.
    addLine(db, sale, 8, 1);
    Query(db, QStringLiteral("DELETE FROM Products WHERE P_ID = 8")).exec();

    // Lines come in PSC_ID order, each ended by \r, with one more \r after the last. Specification
    // 8's product is gone, so the joins find no product, series or sort, and its line starts with
    // three separators.
    const QString expected = QStringLiteral("库存中设有预警数量的产品超过预警数量的有：\r"
                                            "类1\\系1\\品1\\规1\r类4\\系4\\品4\\规4\r类5\\系5\\品5\\规5\r"
                                            "类6\\系6\\品6\\规6\r\\\\\\规8\r\r");
    QCOMPARE(stockSectionFromFullSums(db), expected);
    QCOMPARE(alertText(db, QStringLiteral("1"), Today), expected);
}

void TestStockFigure::concurrentLineAndBillChangesBothCount_data()
{
    QTest::addColumn<bool>("lineFirst");
    QTest::newRow("a line written while its bill is deleted") << true;
    QTest::newRow("a bill deleted while a line is written to it") << false;
}

// Two clients at the same moment: one writes a line, the other deletes the
// line's bill. Whichever waits, the figure ends on what both committed.
void TestStockFigure::concurrentLineAndBillChangesBothCount()
{
    // The first connection makes its write inside a transaction it holds open. The second, on
    // another thread, makes the other write and should block on the first's locks until the
    // commit.
    QFETCH(bool, lineFirst);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    if (db.engine() == Engine::SQLite)
        QSKIP("SQLite lets one writer at a time into the whole database");
    addCatalogue(db);
    const qint64 bill = addBill(db, 1);
    addLine(db, bill, 1, 5);

    const QString writeLine = QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_NUMBER) VALUES (%1, 1, 7)").arg(bill);
    const QString deleteBill = QStringLiteral("UPDATE Orders SET S_O_EXIST=1 WHERE S_O_ID=%1").arg(bill);
    // Set only by the thread and read after second->wait(), which orders the write before the
    // read.
    std::optional<QString> secondError;
    Database first;
    // A connection separate from db, so db can still read the lock view while first holds its
    // transaction.
    first.open(scratch.params());
    Transaction held(first);
    Query(first, lineFirst ? writeLine : deleteBill).exec();

    QThread *second = QThread::create([&] {
        try {
            Database other;
            other.open(scratch.params());
            // A DbError is stored here so the failure is reported by the test thread instead of
            // escaping the thread's function.
            Query(other, lineFirst ? deleteBill : writeLine).exec();
        } catch (const DbError &e) {
            secondError = e.driverMessage();
        }
    });
    second->start();
    // Commit only once the second client waits for the first.
    for (int polls = 0; polls < 10000 && !second->isFinished()
                        && scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) == 0;
         ++polls)
        QThread::msleep(2);
    // The loop above polls every 2 ms, up to 10000 times, until PostgreSQL's pg_locks view shows a
    // lock not granted, meaning a client is waiting. If the second client already finished, it
    // never waited and the race was not exercised.
    QVERIFY2(!second->isFinished(), "the second client did not wait for the first");
    // The commit releases the first client's locks so the second can go on; wait then makes sure
    // it is done before the checks.
    held.commit();
    second->wait();
    delete second;
    QVERIFY2(!secondError, qPrintable(secondError.value_or(QString())));

    // Either order ends with the bill deleted and both of its lines, 5 and 7, counting for
    // nothing. Spec 1 must therefore have no figure left in the kept table.
    QCOMPARE(keptFigures(db), fullSums(db));
    // rebuild finding nothing also shows the line counts agree, which keptFigures does not compare
    // directly.
    QCOMPARE(StockFigure::rebuild(db), 0);
}

QTEST_GUILESS_MAIN(TestStockFigure)
#include "tst_stock_figure.moc"
