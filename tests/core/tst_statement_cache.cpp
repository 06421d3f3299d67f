#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QTest>

namespace {

const QString PhoneByName = QStringLiteral("SELECT C_PHONE FROM Customers WHERE C_EXIST = 0 AND C_NAME = :name");

void addCustomer(Database &db, const QString &name, const QString &phone)
{
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_PHONE) VALUES (:name, :phone)"))
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":phone"), phone)
        .exec();
}

QStringList phonesOf(Database &db, const QString &name)
{
    Query q(db, PhoneByName);
    q.bind(QStringLiteral(":name"), name).exec();
    QStringList phones;
    while (q.next())
        phones << q.text(QStringLiteral("C_PHONE"));
    return phones;
}

void addThree(Database &db)
{
    addCustomer(db, QStringLiteral("甲"), QStringLiteral("111"));
    addCustomer(db, QStringLiteral("乙"), QStringLiteral("222"));
    addCustomer(db, QStringLiteral("丙"), QStringLiteral("333"));
}

// How many times this session's prepared statements whose text contains
// `part` were prepared, and how many times they ran.
QPair<qint64, qint64> preparedOnServer(Database &db, const QString &part)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS statements, COALESCE(SUM(generic_plans + custom_plans), 0) AS runs "
                               "FROM pg_prepared_statements WHERE strpos(statement, :part) > 0"));
    q.bind(QStringLiteral(":part"), part).exec();
    q.next();
    return {q.integer(QStringLiteral("statements")), q.integer(QStringLiteral("runs"))};
}

} // namespace

// A statement with values is prepared once per connection and run again by
// every later Query of the same text.
class TestStatementCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameTextRunsWithEachNewValue();
    void rowsAffectedIsThisStatementsCount();
    void placeholderTwiceOrLeftUnbound();
    void sameTextInsideAnOpenRead();
    void partlyReadResultDoesNotBlockAnotherWriter();
    void reopenedConnectionPreparesAfresh();
    void failedRunLeavesTheStatementUsable();
    void manyTextsStayBounded();
    void serverRunsOneStatementForALoop();
};

void TestStatementCache::sameTextRunsWithEachNewValue()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addThree(db);
    addCustomer(db, QStringLiteral("乙"), QStringLiteral("224"));
    const QList<QPair<QString, QStringList>> cases = {
        {QStringLiteral("甲"), {QStringLiteral("111")}},
        {QStringLiteral("无"), {}},
        {QStringLiteral("乙"), {QStringLiteral("222"), QStringLiteral("224")}},
        {QStringLiteral(""), {}},
        {QStringLiteral("丙"), {QStringLiteral("333")}},
    };
    for (int round = 0; round < 20; ++round)
        for (const auto &[name, phones] : cases) {
            QStringList found = phonesOf(db, name);
            found.sort();
            QCOMPARE(found, phones);
        }
}

void TestStatementCache::rowsAffectedIsThisStatementsCount()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addThree(db);
    const QString renamePhone = QStringLiteral("UPDATE Customers SET C_PHONE = :phone WHERE C_PHONE = :old");
    Query first(db, renamePhone);
    first.bind(QStringLiteral(":phone"), QStringLiteral("999")).bind(QStringLiteral(":old"), QStringLiteral("111")).exec();
    Query none(db, renamePhone);
    none.bind(QStringLiteral(":phone"), QStringLiteral("999")).bind(QStringLiteral(":old"), QStringLiteral("nobody")).exec();
    Query both(db, QStringLiteral("UPDATE Customers SET C_POSITION = :p WHERE C_PHONE <> :phone"));
    both.bind(QStringLiteral(":p"), QStringLiteral("北京市")).bind(QStringLiteral(":phone"), QStringLiteral("999")).exec();
    QCOMPARE(first.rowsAffected(), 1);
    QCOMPARE(none.rowsAffected(), 0);
    QCOMPARE(both.rowsAffected(), 2);

    // The same Query run again counts its second run only.
    first.exec();
    QCOMPARE(first.rowsAffected(), 0);
}

// The same text run again while its first result is still being read gets a
// statement of its own: reusing the outer one would hand the outer loop the
// inner rows. PostgreSQL delivers a forward read row by row over the one
// connection, so there the outer read ends with an error instead, never with
// somebody else's rows.
// A name used twice takes its value at both places on every run; one a later
// Query leaves unbound is NULL, as on a fresh statement, not the earlier value.
void TestStatementCache::placeholderTwiceOrLeftUnbound()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const QString insert = QStringLiteral("INSERT INTO Customers (C_NAME, C_PHONE, C_POSITION) VALUES (:n, :n, :p)");
    for (const char *name : {"甲", "乙", "丙"})
        Query(db, insert).bind(QStringLiteral(":n"), QString::fromUtf8(name)).bind(QStringLiteral(":p"), QStringLiteral("上海市")).exec();
    Query(db, insert).bind(QStringLiteral(":n"), QStringLiteral("丁")).exec();

    Query q(db, QStringLiteral("SELECT C_NAME, C_PHONE, C_POSITION FROM Customers WHERE C_ID > :id ORDER BY C_ID"));
    q.bind(QStringLiteral(":id"), 0).exec();
    QStringList rows;
    while (q.next())
        rows << q.text(QStringLiteral("C_NAME")) + q.text(QStringLiteral("C_PHONE")) + QLatin1Char('/')
                    + (q.value(QStringLiteral("C_POSITION")).isNull() ? QStringLiteral("NULL") : q.text(QStringLiteral("C_POSITION")));
    QCOMPARE(rows, QStringList({QStringLiteral("甲甲/上海市"), QStringLiteral("乙乙/上海市"), QStringLiteral("丙丙/上海市"),
                                QStringLiteral("丁丁/NULL")}));
}

void TestStatementCache::sameTextInsideAnOpenRead()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addThree(db);
    const QString phonesAbove = QStringLiteral("SELECT C_PHONE FROM Customers WHERE C_PHONE > :phone ORDER BY C_PHONE");
    const auto readAll = [](Query &q) {
        QStringList phones;
        while (q.next())
            phones << q.text(QStringLiteral("C_PHONE"));
        return phones;
    };
    Query outer(db, phonesAbove);
    outer.bind(QStringLiteral(":phone"), QStringLiteral("000")).exec();
    QVERIFY(outer.next());
    QCOMPARE(outer.text(QStringLiteral("C_PHONE")), QStringLiteral("111"));
    {
        Query inner(db, phonesAbove);
        inner.bind(QStringLiteral(":phone"), QStringLiteral("222")).exec();
        QCOMPARE(readAll(inner), QStringList{QStringLiteral("333")});
        Query partly(db, phonesAbove);
        partly.bind(QStringLiteral(":phone"), QStringLiteral("111")).exec();
        QVERIFY(partly.next());
        QCOMPARE(partly.text(QStringLiteral("C_PHONE")), QStringLiteral("222"));
    }
    if (db.engine() == Engine::SQLite)
        QCOMPARE(readAll(outer), QStringList({QStringLiteral("222"), QStringLiteral("333")}));
    else
        QVERIFY_THROWS_EXCEPTION(DbError, readAll(outer));

    // Afterwards the kept statement serves the next Query again.
    Query again(db, phonesAbove);
    again.bind(QStringLiteral(":phone"), QStringLiteral("111")).exec();
    QCOMPARE(readAll(again), QStringList({QStringLiteral("222"), QStringLiteral("333")}));
}

// A result nobody reads to its end is closed with its Query: on SQLite an
// open one would hold the read lock another client's commit waits for.
void TestStatementCache::partlyReadResultDoesNotBlockAnotherWriter()
{
    ScratchDatabase scratch;
    Database reader, writer;
    scratch.open(reader);
    writer.open(scratch.params());
    addThree(writer);
    {
        Query q(reader, QStringLiteral("SELECT C_NAME FROM Customers WHERE C_PHONE > :phone"));
        q.bind(QStringLiteral(":phone"), QStringLiteral("000")).exec();
        QVERIFY(q.next());
    }
    QCOMPARE(phonesOf(reader, QStringLiteral("甲")), QStringList{QStringLiteral("111")});
    Transaction t(writer);
    addCustomer(writer, QStringLiteral("丁"), QStringLiteral("444"));
    t.commit();
    QCOMPARE(phonesOf(reader, QStringLiteral("丁")), QStringList{QStringLiteral("444")});
}

void TestStatementCache::reopenedConnectionPreparesAfresh()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addThree(db);
    QCOMPARE(phonesOf(db, QStringLiteral("甲")), QStringList{QStringLiteral("111")});
    db.close();
    db.open(scratch.params());
    QCOMPARE(phonesOf(db, QStringLiteral("乙")), QStringList{QStringLiteral("222")});
}

void TestStatementCache::failedRunLeavesTheStatementUsable()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addThree(db);
    const QString setKey = QStringLiteral("UPDATE Customers SET C_ID = :to WHERE C_ID = :from");
    const auto move = [&](qint64 from, qint64 to) {
        Query(db, setKey).bind(QStringLiteral(":to"), to).bind(QStringLiteral(":from"), from).exec();
    };
    QVERIFY_THROWS_EXCEPTION(DbError, move(1, 2));
    move(1, 10);
    QVERIFY_THROWS_EXCEPTION(DbError, move(10, 3));
    move(10, 11);
    Query q(db, QStringLiteral("SELECT C_NAME FROM Customers WHERE C_ID = :id"));
    q.bind(QStringLiteral(":id"), 11).exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("C_NAME")), QStringLiteral("甲"));
}

void TestStatementCache::manyTextsStayBounded()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const auto sumOf = [&](int offset, int value) {
        Query q(db, QStringLiteral("SELECT :v + %1 AS n").arg(offset));
        q.bind(QStringLiteral(":v"), value).exec();
        q.next();
        return q.integer(QStringLiteral("n"));
    };
    for (int offset = 0; offset < 500; ++offset)
        QCOMPARE(sumOf(offset, 7), offset + 7);
    QVERIFY(db.statements().size() <= 200);
    QCOMPARE(sumOf(0, 8), 8);
    if (db.engine() == Engine::PostgreSQL)
        QVERIFY(preparedOnServer(db, QStringLiteral(" AS n")).first <= 200);
}

// On a server, a loop of lookups runs one prepared statement again rather
// than preparing, running and dropping one per lookup.
void TestStatementCache::serverRunsOneStatementForALoop()
{
    if (testEngine() != Engine::PostgreSQL)
        QSKIP("an embedded database has no server-side statements to count");
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addThree(db);
    const QString part = QStringLiteral("FROM Customers WHERE C_EXIST = 0 AND C_NAME");
    phonesOf(db, QStringLiteral("甲"));
    QCOMPARE(preparedOnServer(db, part), qMakePair(qint64(1), qint64(1)));
    for (int i = 0; i < 100; ++i)
        QCOMPARE(phonesOf(db, i % 2 ? QStringLiteral("乙") : QStringLiteral("丙")).size(), 1);
    QCOMPARE(preparedOnServer(db, part), qMakePair(qint64(1), qint64(101)));
}

QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statement_cache.moc"
