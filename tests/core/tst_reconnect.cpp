#include "SaveOutcome.h"
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QSet>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

qint64 count(Database &db)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM Customers"));
    q.exec();
    q.next();
    return q.integer(QStringLiteral("n"));
}

// One user action: two rows that belong together.
void addPair(Database &db, const QString &name)
{
    Transaction t(db);
    for (const char *suffix : {"-1", "-2"})
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES (:n)"))
            .bind(QStringLiteral(":n"), name + QLatin1String(suffix))
            .exec();
    t.commit();
}

// Runs an action; true when it went through, false when it reported an error.
template<typename Action>
bool attempt(Action action)
{
    try {
        action();
        return true;
    } catch (const DbError &e) {
        if (e.driverMessage().isEmpty())
            qFatal("an error without the driver's message");
        return false;
    }
}

} // namespace

// A PostgreSQL server that restarts, or ends a client's session, between two
// actions costs that client one failed action at most; the next one works and
// nothing is left half-written. An embedded database has no server to lose.
class TestReconnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sessionEndedBetweenActions();
    void sessionEndedInsideAnAction();
    void serverRestartBetweenActions();
    void serverRestartDuringSaves();
    void preparedLookupAfterServerRestart();
};

void TestReconnect::init()
{
    if (testEngine() != Engine::PostgreSQL)
        QSKIP("an embedded database has no server connection to lose");
}

void TestReconnect::sessionEndedBetweenActions()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addPair(db, QStringLiteral("before"));
    terminateSession(db);

    int failed = 0;
    for (const char *name : {"second", "third"})
        if (!attempt([&] { addPair(db, QString::fromLatin1(name)); }))
            ++failed;
    QVERIFY(failed <= 1);
    QVERIFY(attempt([&] { addPair(db, QStringLiteral("fourth")); }));
    QCOMPARE(count(db), 2 * (4 - failed));
}

void TestReconnect::sessionEndedInsideAnAction()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const bool completed = attempt([&] {
        Transaction t(db);
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('half')")).exec();
        terminateSession(db);
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('other half')")).exec();
        t.commit();
    });
    QVERIFY(!completed);
    QVERIFY(attempt([&] { addPair(db, QStringLiteral("next")); }));
    QCOMPARE(count(db), 2);
}

void TestReconnect::serverRestartBetweenActions()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addPair(db, QStringLiteral("before"));
    QVERIFY2(restartTestServer(), "MIREVO_TEST_PG_RESTART must name a script that restarts the test server");

    const bool second = attempt([&] { addPair(db, QStringLiteral("second")); });
    QVERIFY(attempt([&] { addPair(db, QStringLiteral("third")); }));
    QCOMPARE(count(db), second ? 6 : 4);
}

// Saves go on while the server restarts; some meet it in the middle of their
// COMMIT. Each save is stored whole exactly when it was reported stored; one
// reported unknown may be either way, but never half there.
void TestReconnect::serverRestartDuringSaves()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    std::atomic<bool> restarted = false;
    bool restartWorked = false;
    std::thread restart([&] {
        restartWorked = restartTestServer();
        restarted = true;
    });

    QList<Reported> saves;
    for (int afterwards = 0; afterwards < 3;) {
        if (restarted)
            ++afterwards;
        const QString name = QStringLiteral("save%1").arg(saves.size());
        saves.append(reported([&] { addPair(db, name); }));
    }
    restart.join();
    QVERIFY2(restartWorked, "MIREVO_TEST_PG_RESTART must name a script that restarts the test server");
    QCOMPARE(saves.last(), Reported::Stored);

    QSet<QString> names;
    Query rows(db, QStringLiteral("SELECT C_NAME FROM Customers"));
    rows.exec();
    while (rows.next())
        names.insert(rows.text(QStringLiteral("C_NAME")));
    for (qsizetype i = 0; i < saves.size(); ++i) {
        const QString name = QStringLiteral("save%1").arg(i);
        const bool first = names.contains(name + QStringLiteral("-1"));
        const bool second = names.contains(name + QStringLiteral("-2"));
        QVERIFY2(first == second, qPrintable(name + QStringLiteral(" is half stored")));
        if (saves.at(i) != Reported::Unknown)
            QVERIFY2(first == (saves.at(i) == Reported::Stored), qPrintable(name + QStringLiteral(" was misreported")));
    }
}

// A lookup prepared before the restart is prepared again on the new session
// and finds the right rows.
void TestReconnect::preparedLookupAfterServerRestart()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addPair(db, QStringLiteral("before"));
    const auto idOf = [&](const QString &name) {
        Query q(db, QStringLiteral("SELECT C_ID FROM Customers WHERE C_NAME = :n"));
        q.bind(QStringLiteral(":n"), name).exec();
        return q.next() ? q.integer(QStringLiteral("C_ID")) : 0;
    };
    QCOMPARE(idOf(QStringLiteral("before-1")), 1);
    QVERIFY2(restartTestServer(), "MIREVO_TEST_PG_RESTART must name a script that restarts the test server");

    qint64 found = 0;
    const bool first = attempt([&] { found = idOf(QStringLiteral("before-2")); });
    if (first)
        QCOMPARE(found, 2);
    QCOMPARE(idOf(QStringLiteral("before-2")), 2);
    QCOMPARE(idOf(QStringLiteral("before-1")), 1);
    QCOMPARE(idOf(QStringLiteral("nobody")), 0);
}

QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
