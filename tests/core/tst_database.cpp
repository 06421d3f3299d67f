/*
 * Exercises the database layer against a throwaway database: each slot builds a ScratchDatabase,
 * opens one or more Database connections on it, and drives Query and Transaction to check keys,
 * rollback, binding, NULL reading, blobs, failed opens, concurrent writers, statement counting and
 * date-time storage. The helpers count and addCustomer each run one statement through a Query and
 * read its result. Failures surface as DbError, whose driverMessage the tests inspect. Some
 * expectations differ by engine, chosen through testEngine() or db.engine(), because PostgreSQL
 * sends one more statement per commit and names the database when an open fails.
 */
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QTest>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

namespace {

// Reads the single row that COUNT(*) always yields, through the alias n. The table name is joined
// into the SQL text rather than bound, so only fixed names from these tests are passed.
qint64 count(Database &db, const QString &table)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    q.exec();
    q.next();
    return q.integer(QStringLiteral("n"));
}

// Binds the name to :n and returns the new row's C_ID from execInsert; the temporary Query lives
// only for this one chained expression.
qint64 addCustomer(Database &db, const QString &name)
{
    return Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES (:n)"))
        .bind(QStringLiteral(":n"), name)
        .execInsert(QStringLiteral("C_ID"));
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertReturnsItsOwnKey();
    void transactionIsAllOrNothing();
    void innerTransactionFailureRollsBackAll();
    void valuesAreBoundNeverSpliced();
    void nullReadsAsEmptyOrZero();
    void blobRoundTrip();
    void openFailureCarriesDriverMessage();
    void twoClientsWritingAtOnceBothSucceed();
    void statementsSentAreCounted();
    void dateTimesReadBackAsWritten_data();
    void dateTimesReadBackAsWritten();
    void dateTimeTextsOfOtherForms_data();
    void dateTimeTextsOfOtherForms();
};

void TestDatabase::insertReturnsItsOwnKey()
{
    // Two connections share one scratch database: first is opened by the scratch object, second
    // from the same params.
    ScratchDatabase scratch;
    Database first, second;
    scratch.open(first);
    second.open(scratch.params());
    // Interleaved inserts of two clients: each gets the key of its own row.
    const qint64 a = addCustomer(first, QStringLiteral("甲"));
    const qint64 b = addCustomer(second, QStringLiteral("乙"));
    const qint64 c = addCustomer(first, QStringLiteral("丙"));
    // The fresh table numbers from 1 in insertion order across both connections: first gets 1,
    // second gets 2, first gets 3. Each call returns the key of the row it inserted itself.
    QCOMPARE(QList<qint64>({a, b, c}), QList<qint64>({1, 2, 3}));
    Query q(second, QStringLiteral("SELECT C_NAME FROM Customers WHERE C_ID = :id"));
    q.bind(QStringLiteral(":id"), b).exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("C_NAME")), QStringLiteral("乙"));

    // A deleted last row's key is not handed out again.
    Query(first, QStringLiteral("DELETE FROM Customers WHERE C_ID = 3")).exec();
    // After row 3 is deleted the next key is 4, not 3, so the highest key once handed out is never
    // reused.
    QCOMPARE(addCustomer(first, QStringLiteral("丁")), 4);
}

void TestDatabase::transactionIsAllOrNothing()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // The insert into a missing table throws before commit, so t is destroyed during unwinding and
    // must undo the customer inserted just before it.
    try {
        Transaction t(db);
        addCustomer(db, QStringLiteral("甲"));
        Query(db, QStringLiteral("INSERT INTO NoSuchTable (x) VALUES (1)")).exec();
        t.commit();
        QFAIL("the failing statement did not throw");
    } catch (const DbError &e) {
        QVERIFY(!e.driverMessage().isEmpty());
    }
    // Zero rows proves the first insert was rolled back along with the failing one.
    QCOMPARE(count(db, QStringLiteral("Customers")), 0);

    {
        Transaction t(db);
        addCustomer(db, QStringLiteral("甲"));
        addCustomer(db, QStringLiteral("乙"));
        // Not committed: rolled back when it goes out of scope.
    }
    QCOMPARE(count(db, QStringLiteral("Customers")), 0);

    {
        Transaction t(db);
        addCustomer(db, QStringLiteral("甲"));
        addCustomer(db, QStringLiteral("乙"));
        t.commit();
    }
    // Only the committed block leaves rows: 2 from it, after 0 from each earlier block.
    QCOMPARE(count(db, QStringLiteral("Customers")), 2);
    // The connection goes on working after all of that.
    addCustomer(db, QStringLiteral("丙"));
    QCOMPARE(count(db, QStringLiteral("Customers")), 3);
}

void TestDatabase::innerTransactionFailureRollsBackAll()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    {
        // The inner transaction is left uncommitted, which must doom the outer one: its commit
        // throws and neither customer remains.
        Transaction outer(db);
        addCustomer(db, QStringLiteral("甲"));
        {
            Transaction inner(db);
            addCustomer(db, QStringLiteral("乙"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    }
    QCOMPARE(count(db, QStringLiteral("Customers")), 0);
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            addCustomer(db, QStringLiteral("乙"));
            inner.commit();
        }
        // When the inner commits first, the outer commit succeeds and keeps the inner's one row.
        outer.commit();
    }
    QCOMPARE(count(db, QStringLiteral("Customers")), 1);
}

void TestDatabase::valuesAreBoundNeverSpliced()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // Quotes, an ampersand, a statement terminator with a DELETE, a backslash and a text that
    // looks like the placeholder itself: spliced into the SQL, the second would empty the table
    // and the last could be read as a parameter.
    const QStringList names = {
        QStringLiteral("O'Brien & 子"),
        QStringLiteral("x'); DELETE FROM Customers; --"),
        QStringLiteral("a;b\\c\"d"),
        QStringLiteral(":n"),
    };
    for (const QString &name : names)
        addCustomer(db, name);
    Query q(db, QStringLiteral("SELECT C_NAME FROM Customers ORDER BY C_ID"));
    q.exec();
    QStringList read;
    while (q.next())
        read << q.text(QStringLiteral("C_NAME"));
    // Read back in C_ID order, every name must equal what was written, character for character.
    QCOMPARE(read, names);
}

void TestDatabase::nullReadsAsEmptyOrZero()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // An untouched entry gives a null QString; it is stored as the empty text.
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_ADDR) VALUES (:n, :a)"))
        .bind(QStringLiteral(":n"), QString())
        .bind(QStringLiteral(":a"), QStringLiteral(""))
        .exec();
    // The literal '' compares the stored values directly in SQL, without Query's own conversions,
    // so it shows that a null QString is written as the empty text.
    Query stored(db, QStringLiteral("SELECT COUNT(*) AS n FROM Customers WHERE C_NAME = '' AND C_ADDR = ''"));
    stored.exec();
    QVERIFY(stored.next());
    QCOMPARE(stored.integer(QStringLiteral("n")), 1);

    // The join condition is never true, so the customer row comes back with every Products column
    // NULL; C_PHONE was never set either. NULL text reads as "" and a NULL integer as 0.
    Query q(db, QStringLiteral("SELECT C_PHONE, C_ID, PSE_ID FROM Customers LEFT JOIN Products ON 1 = 0"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("C_PHONE")), QStringLiteral(""));
    QCOMPARE(q.integer(QStringLiteral("PSE_ID")), 0);
    // A column absent from the result throws instead of giving an empty value.
    QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("NO_SUCH_COLUMN")));
}

void TestDatabase::blobRoundTrip()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // 70000 bytes cycling through 0 to 255, so the blob holds zero bytes and is longer than 65535;
    // cutting it at a NUL or at 64 KiB would fail the comparison.
    QByteArray photo;
    for (int i = 0; i < 70000; ++i)
        photo.append(char(i % 256));
    const qint64 id = Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_PHOTO) VALUES (:n, :p)"))
                          .bind(QStringLiteral(":n"), "张三")
                          .bind(QStringLiteral(":p"), photo)
                          .execInsert(QStringLiteral("E_ID"));
    Query q(db, QStringLiteral("SELECT E_PHOTO FROM Employees WHERE E_ID = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    QVERIFY(q.next());
    QCOMPARE(q.bytes(QStringLiteral("E_PHOTO")), photo);
}

void TestDatabase::openFailureCarriesDriverMessage()
{
    // Gives params for a database that is not created, so the open below must fail.
    ScratchDatabase scratch(/*created=*/false);
    Database db;
    try {
        db.open(scratch.params());
        QFAIL("a missing database opened");
    } catch (const DbError &e) {
        QVERIFY(!e.driverMessage().isEmpty());
        // Only PostgreSQL's message is required to name the missing database.
        if (testEngine() == Engine::PostgreSQL)
            QVERIFY2(e.driverMessage().contains(scratch.params().database), qPrintable(e.driverMessage()));
    }
    QVERIFY(!db.isOpen());
    // The failed open must not create the database as a side effect.
    QVERIFY(!scratch.exists());
    // A Database that never opened still throws DbError on use rather than running anything.
    QVERIFY_THROWS_EXCEPTION(DbError, Query(db, QStringLiteral("SELECT 1")).exec());
}

void TestDatabase::twoClientsWritingAtOnceBothSucceed()
{
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db);
    }
    // Each client reads, then writes, in one transaction, many times over:
    // with a plain BEGIN the second writer would fail with "database is locked".
    constexpr int Rounds = 40;
    std::atomic<int> failures{0};
    QStringList errors;
    QMutex errorsLock;
    // Each thread opens its own Database. The failure count is atomic, and the message list is
    // guarded by errorsLock because both threads may append to it.
    auto client = [&](const QString &who) {
        try {
            Database db;
            db.open(scratch.params());
            for (int i = 0; i < Rounds; ++i) {
                Transaction t(db);
                const qint64 before = count(db, QStringLiteral("Customers"));
                addCustomer(db, QStringLiteral("%1-%2-%3").arg(who).arg(i).arg(before));
                t.commit();
            }
        } catch (const DbError &e) {
            ++failures;
            QMutexLocker lock(&errorsLock);
            errors << e.driverMessage();
        }
    };
    // QThread::create passes the client's name to the lambda; both threads are waited on before
    // deletion, so the captured locals outlive them.
    QThread *a = QThread::create(client, QStringLiteral("a"));
    QThread *b = QThread::create(client, QStringLiteral("b"));
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    QVERIFY2(failures == 0, qPrintable(errors.join(QLatin1Char('\n'))));
    Database db;
    db.open(scratch.params());
    // 2 clients times 40 rounds gives 80 rows; any lost or refused insert shows here.
    QCOMPARE(count(db, QStringLiteral("Customers")), 2 * Rounds);
}

void TestDatabase::statementsSentAreCounted()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const bool server = db.engine() == Engine::PostgreSQL;
    // Returns how many statements the action sent, as the difference of db.statementsSent() before
    // and after it.
    auto sentBy = [&db](const std::function<void()> &action) {
        const quint64 before = db.statementsSent();
        action();
        return db.statementsSent() - before;
    };

    // One count is one SELECT.
    QCOMPARE(sentBy([&] { count(db, QStringLiteral("Customers")); }), 1u);
    // The same text again runs the prepared statement: still one each.
    QCOMPARE(sentBy([&] {
                 addCustomer(db, QStringLiteral("甲"));
                 addCustomer(db, QStringLiteral("乙"));
             }),
             2u);
    // BEGIN, the insert and COMMIT; a server is asked for the transaction's
    // number before its commit.
    QCOMPARE(sentBy([&] {
                 Transaction t(db);
                 addCustomer(db, QStringLiteral("丙"));
                 t.commit();
             }),
             server ? 4u : 3u);
    // A transaction dropped without commit sends its BEGIN when built and its ROLLBACK when
    // destroyed.
    QCOMPARE(sentBy([&] { Transaction t(db); }), 2u); // BEGIN and ROLLBACK
    // A failing statement was sent all the same.
    QCOMPARE(sentBy([&] {
                 QVERIFY_THROWS_EXCEPTION(DbError, Query(db, QStringLiteral("SELECT x FROM NoSuchTable")).exec());
             }),
             1u);
}

void TestDatabase::dateTimesReadBackAsWritten_data()
{
    QTest::addColumn<QDateTime>("written");
    // Milliseconds of 700, 999 and 5 check that fractions survive, including one with leading
    // zeros; midnight and a leap day cover the date edges.
    QTest::newRow("bill time of day") << QDateTime(QDate(2023, 1, 15), QTime(23, 33, 7, 700));
    QTest::newRow("midnight") << QDateTime(QDate(2003, 1, 1), QTime(0, 0));
    QTest::newRow("last millisecond") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1, 5));
}

void TestDatabase::dateTimesReadBackAsWritten()
{
    QFETCH(QDateTime, written);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_DATE, L_OPERATE) VALUES (1, :at, 'x')"))
        .bind(QStringLiteral(":at"), written)
        .exec();
    Query q(db, QStringLiteral("SELECT L_DATE FROM Logs"));
    q.exec();
    QVERIFY(q.next());
    // The value is read back as local time and must equal the written one to the millisecond.
    const QDateTime read = q.dateTime(QStringLiteral("L_DATE"));
    QCOMPARE(read, written);
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
}

void TestDatabase::dateTimeTextsOfOtherForms_data()
{
    // Texts a database written by hand or by an older version may hold.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("read");
    QTest::newRow("ISO with T") << QStringLiteral("2023-01-15T08:30:00") << QDateTime(QDate(2023, 1, 15), QTime(8, 30));
    QTest::newRow("without milliseconds")
        << QStringLiteral("2023-01-15 08:30:00") << QDateTime(QDate(2023, 1, 15), QTime(8, 30));
    QTest::newRow("date alone") << QStringLiteral("2023-01-15") << QDateTime(QDate(2023, 1, 15), QTime(0, 0));
    // An impossible date and a letter among the digits must give an invalid QDateTime, not a
    // nearby day; so must an empty text.
    QTest::newRow("no such day") << QStringLiteral("2023-02-30 08:30:00.000") << QDateTime();
    QTest::newRow("letters for digits") << QStringLiteral("2023-0a-15 08:30:00.000") << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
}

void TestDatabase::dateTimeTextsOfOtherForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, read);
    // Calls the conversion directly, with no database, on texts the program itself would not
    // write.
    QCOMPARE(Dialect::dateTimeFromDb(text), read);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
