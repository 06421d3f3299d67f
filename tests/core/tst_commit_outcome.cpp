#include "SaveOutcome.h"
#include "ScratchDatabase.h"
#include "ServerRelay.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "data/TransactionErrors.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

qint64 count(Database &db, const QString &table)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table));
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

} // namespace

Q_DECLARE_METATYPE(ServerRelay::Cut)
Q_DECLARE_METATYPE(Reported)

// A save is reported stored exactly when it is, on either engine; when the
// connection to a server breaks while COMMIT is in flight, the client finds
// out from the server what became of it, and says so when nobody can tell.
class TestCommitOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorWithoutDriverTextStillExplains_data();
    void errorWithoutDriverTextStillExplains();
    void refusedAtCommitStoresNothing();
    void commitAfterAFailedStatementTellsTheTruth();
    void connectionLostAtCommit_data();
    void connectionLostAtCommit();
};

void TestCommitOutcome::errorWithoutDriverTextStillExplains_data()
{
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QString() << DbError::unexplainedText();
    QTest::newRow("blank") << QStringLiteral(" \n") << DbError::unexplainedText();
    QTest::newRow("the driver's") << QStringLiteral("server closed the connection")
                                  << QStringLiteral("server closed the connection");
}

void TestCommitOutcome::errorWithoutDriverTextStillExplains()
{
    QFETCH(QString, driverText);
    QFETCH(QString, shown);
    const DbError e(driverText);
    QCOMPARE(e.driverMessage(), shown);
    QCOMPARE(QString::fromUtf8(e.what()), shown);
}

// A deferred check fails only at COMMIT: the server refuses the whole
// transaction, and an SQLite file keeps it open until it is rolled back.
void TestCommitOutcome::refusedAtCommitStoresNothing()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    if (testEngine() == Engine::SQLite)
        Query(db, QStringLiteral("PRAGMA foreign_keys = ON")).exec();
    Query(db, QStringLiteral("CREATE TABLE Parent (P_ID INTEGER PRIMARY KEY)")).exec();
    Query(db, QStringLiteral("CREATE TABLE Child (C_ID INTEGER PRIMARY KEY, P_ID INTEGER "
                             "REFERENCES Parent (P_ID) DEFERRABLE INITIALLY DEFERRED)"))
        .exec();

    QString message;
    const Reported outcome = reported(
        [&] {
            Transaction t(db);
            Query(db, QStringLiteral("INSERT INTO Parent (P_ID) VALUES (1)")).exec();
            Query(db, QStringLiteral("INSERT INTO Child (C_ID, P_ID) VALUES (1, 2)")).exec();
            t.commit();
        },
        &message);
    QCOMPARE(outcome, Reported::NotStored);
    QVERIFY2(message.startsWith(notStoredText()), qPrintable(message));
    QVERIFY2(message.size() > notStoredText().size(), "the driver's reason follows");
    QCOMPARE(count(db, QStringLiteral("Parent")), 0);

    // Nothing of the refused transaction lingers on the connection.
    Transaction t(db);
    Query(db, QStringLiteral("INSERT INTO Parent (P_ID) VALUES (2)")).exec();
    Query(db, QStringLiteral("INSERT INTO Child (C_ID, P_ID) VALUES (1, 2)")).exec();
    t.commit();
    QCOMPARE(count(db, QStringLiteral("Child")), 1);
}

// A caller that catches a failed statement and commits anyway: PostgreSQL has
// thrown the whole transaction away (its COMMIT answers without an error,
// rolling back), SQLite undid only that statement.
void TestCommitOutcome::commitAfterAFailedStatementTellsTheTruth()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    QString message;
    const Reported outcome = reported(
        [&] {
            Transaction t(db);
            Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('kept?')")).exec();
            try {
                Query(db, QStringLiteral("INSERT INTO NoSuchTable (x) VALUES (1)")).exec();
            } catch (const DbError &) {
            }
            t.commit();
        },
        &message);
    const qint64 stored = count(db, QStringLiteral("Customers"));
    QCOMPARE(outcome, testEngine() == Engine::PostgreSQL ? Reported::NotStored : Reported::Stored);
    QCOMPARE(stored, outcome == Reported::Stored ? 1 : 0);
    if (outcome == Reported::NotStored)
        QVERIFY2(message.startsWith(notStoredText()), qPrintable(message));
}

void TestCommitOutcome::connectionLostAtCommit_data()
{
    QTest::addColumn<ServerRelay::Cut>("cut");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<Reported>("outcome");
    QTest::addColumn<bool>("stored");

    using Cut = ServerRelay::Cut;
    QTest::newRow("answer lost") << Cut::AnswerLost << 0 << Reported::Stored << true;
    QTest::newRow("answer lost, server away a moment") << Cut::AnswerLost << 2 << Reported::Stored << true;
    QTest::newRow("commit not sent") << Cut::CommitNotSent << 0 << Reported::NotStored << false;
    // The lost session would wait for its COMMIT for ever; the client ends it.
    QTest::newRow("commit held, session left open") << Cut::CommitHeld << 0 << Reported::NotStored << false;
    QTest::newRow("answer lost, server gone") << Cut::AnswerLost << -1 << Reported::Unknown << true;
    QTest::newRow("commit not sent, server gone") << Cut::CommitNotSent << -1 << Reported::Unknown << false;
}

void TestCommitOutcome::connectionLostAtCommit()
{
    if (testEngine() != Engine::PostgreSQL)
        QSKIP("an embedded database has no connection to lose");
    QFETCH(ServerRelay::Cut, cut);
    QFETCH(int, refusals);
    QFETCH(Reported, outcome);
    QFETCH(bool, stored);

    ScratchDatabase scratch;
    Database observer;
    scratch.open(observer);
    ServerRelay relay(scratch.params());
    Database db;
    db.open(relay.params());
    if (refusals < 0)
        db.setOutcomeCheckPatience(0ms);

    relay.cutAtNextCommit(cut);
    relay.refuseConnections(refusals);
    QString message;
    QCOMPARE(reported([&] { addPair(db, QStringLiteral("cut")); }, &message), outcome);
    QVERIFY(relay.cutDone());
    if (outcome == Reported::NotStored)
        QVERIFY2(message.startsWith(notStoredText()), qPrintable(message));
    QCOMPARE(count(observer, QStringLiteral("Customers")), stored ? 2 : 0);
    if (outcome == Reported::Unknown)
        return;

    // The next save goes through on the connection the check opened.
    addPair(db, QStringLiteral("next"));
    QCOMPARE(count(observer, QStringLiteral("Customers")), stored ? 4 : 2);
}

QTEST_GUILESS_MAIN(TestCommitOutcome)
#include "tst_commit_outcome.moc"
