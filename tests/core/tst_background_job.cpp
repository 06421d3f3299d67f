/*
 * Exercises BackgroundJob, which runs a callable on another thread with a JobContext and reports
 * back through signals: succeeded, failed or cancelled, then finished, with progressChanged and
 * stepChanged along the way. Each test starts one job and then waits on a QSignalSpy of finished,
 * so the event loop turns and the queued signals reach the test thread. Semaphores pass control
 * between the test and the worker, so that a cancel, a second start or a concurrent insert happens
 * at a known point in the work. The snapshot tests start the job through startOnSnapshot on its
 * own connection to a scratch database. They then compare what it sees with the writes of a second
 * connection.
 */
#include "ScratchDatabase.h"
#include "data/BackgroundJob.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>

namespace {

// Generous: only a job that never ends takes this long.
constexpr int kWaitMs = 60000;

// Counts the SnapshotProbe rows on the given connection. Callers must create that table first,
// because the results of exec and next are not checked.
qint64 countRows(Database &db)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS N FROM SnapshotProbe"));
    q.exec();
    q.next();
    return q.integer(QStringLiteral("N"));
}

} // namespace

class TestBackgroundJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultArrivesOnTheGuiThread();
    void progressIsThrottledAndEndsWithTheLastFigures();
    void cancelStopsTheWorkMidWay();
    void errorIsDelivered_data();
    void errorIsDelivered();
    void closingTheWindowStopsTheJob();
    void oneRunAtATimeAndAgainAfterwards();
    void jobsRunSideBySide();
    void snapshotDoesNotSeeRowsWrittenAfterItBegan();
    void snapshotIsReadOnly();
    void unreachableDatabaseFails();
};

// Checks how the work is split across threads: the callable runs off the test thread, while the
// succeeded handler runs on it and gets the callable's value unchanged.
void TestBackgroundJob::resultArrivesOnTheGuiThread()
{
    BackgroundJob job;
    QThread *workedOn = nullptr;
    QThread *deliveredOn = nullptr;
    QVariant delivered;
    connect(&job, &BackgroundJob::succeeded, this, [&](const QVariant &result) {
        deliveredOn = QThread::currentThread();
        delivered = result;
    });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start([&workedOn](JobContext &) {
        workedOn = QThread::currentThread();
        return QVariant(QStringLiteral("结果"));
    });
    // isRunning is already true right after start, before any event has been processed.
    QVERIFY(job.isRunning());
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(delivered, QVariant(QStringLiteral("结果")));
    QCOMPARE(deliveredOn, QThread::currentThread());
    QVERIFY(workedOn != nullptr);
    QVERIFY(workedOn != QThread::currentThread());
    // By the time finished arrives, the job no longer counts as running, and finished has fired
    // exactly once.
    QVERIFY(!job.isRunning());
    QCOMPARE(finished.size(), 1);
}

// Two hundred thousand setProgress calls must collapse into fewer than a thousand progressChanged
// signals. Each signal must carry a larger done figure than the one before, and the last must
// carry done equal to total, so throttling never drops the final figures.
void TestBackgroundJob::progressIsThrottledAndEndsWithTheLastFigures()
{
    BackgroundJob job;
    QSignalSpy progress(&job, &BackgroundJob::progressChanged);
    QSignalSpy steps(&job, &BackgroundJob::stepChanged);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    constexpr qint64 total = 200000;
    job.start([](JobContext &context) {
        context.setStep(QStringLiteral("第一步"));
        for (qint64 i = 1; i <= total; ++i)
            context.setProgress(i, total);
        context.setStep(QStringLiteral("第二步"));
        return QVariant();
    });
    QVERIFY(finished.wait(kWaitMs));
    QVERIFY(progress.size() >= 1);
    QVERIFY2(progress.size() < 1000, qPrintable(QString::number(progress.size())));
    qint64 previous = 0;
    for (const QList<QVariant> &figures : std::as_const(progress)) {
        QVERIFY(figures.at(0).toLongLong() > previous);
        previous = figures.at(0).toLongLong();
        QCOMPARE(figures.at(1).toLongLong(), total);
    }
    QCOMPARE(previous, total);
    QCOMPARE(job.done(), total);
    // Step changes are not thinned out like progress: both texts arrive, in order.
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).at(0).toString(), QStringLiteral("第一步"));
    QCOMPARE(steps.at(1).at(0).toString(), QStringLiteral("第二步"));
}

void TestBackgroundJob::cancelStopsTheWorkMidWay()
{
    BackgroundJob job;
    QSemaphore started;
    std::atomic<qint64> rounds{0};
    QSignalSpy succeeded(&job, &BackgroundJob::succeeded);
    QSignalSpy cancelled(&job, &BackgroundJob::cancelled);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    // started is released before the loop begins, so the cancel below lands while the worker is
    // looping, not before it has started.
    job.start([&](JobContext &context) {
        started.release();
        while (true) {
            context.checkCancelled();
            ++rounds;
            QThread::yieldCurrentThread();
        }
        return QVariant();
    });
    QVERIFY(started.tryAcquire(1, kWaitMs));
    QVERIFY(!job.isCancelling());
    // isCancelling turns true as soon as cancel returns; the worker stops at its next
    // checkCancelled call.
    job.cancel();
    QVERIFY(job.isCancelling());
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(succeeded.size(), 0);
    QVERIFY(!job.isRunning());
    // If the rounds counter stays put for 20 ms after finished, the worker loop has really ended,
    // not just delivered its signals.
    const qint64 atEnd = rounds;
    QTest::qWait(20);
    QCOMPARE(rounds.load(), atEnd);
}

// Two rows: a DbError, whose message the job reports, and an exception of another type, here
// std::runtime_error.
void TestBackgroundJob::errorIsDelivered_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("message");
    QTest::newRow("driver message") << true << QStringLiteral("no such table: X");
    QTest::newRow("any other exception") << false << QStringLiteral("out of paper");
}

void TestBackgroundJob::errorIsDelivered()
{
    QFETCH(bool, database);
    QFETCH(QString, message);
    BackgroundJob job;
    QSignalSpy failed(&job, &BackgroundJob::failed);
    QSignalSpy succeeded(&job, &BackgroundJob::succeeded);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start([database, message](JobContext &) -> QVariant {
        if (database)
            throw DbError(message);
        throw std::runtime_error(message.toStdString());
    });
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(failed.size(), 1);
    // The failed signal carries the exception's message text in both cases.
    QCOMPARE(failed.first().first().toString(), message);
    QCOMPARE(succeeded.size(), 0);
    // The exception itself, for the window's error box.
    QVERIFY(job.failure());
    bool sameKind = false;
    try {
        // Rethrowing failure() shows that the stored exception keeps its own type. sameKind
        // becomes true only when the catch that matches agrees with the row.
        std::rethrow_exception(job.failure());
    } catch (const DbError &) {
        sameKind = database;
    } catch (const std::runtime_error &) {
        sameKind = !database;
    }
    QVERIFY(sameKind);
}

void TestBackgroundJob::closingTheWindowStopsTheJob()
{
    // The job is a child of window, so deleting window deletes the job while its worker is still
    // looping.
    auto *window = new QObject;
    auto *job = new BackgroundJob(window);
    QPointer<BackgroundJob> guard(job);
    QSemaphore started;
    // Shared ownership keeps the flag alive for the worker thread, whatever becomes of the test's
    // stack frame.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    bool heard = false;
    connect(job, &BackgroundJob::finished, this, [&heard] { heard = true; });
    job->start([&started, stopped](JobContext &context) {
        started.release();
        try {
            while (true) {
                context.checkCancelled();
                context.setProgress(1, 2);
                QThread::yieldCurrentThread();
            }
        } catch (const JobCancelled &) {
            *stopped = true;
            // Rethrowing hands JobCancelled back to the job as the loop's only way out.
            throw;
        }
        return QVariant();
    });
    QVERIFY(started.tryAcquire(1, kWaitMs));
    delete window;
    // QPointer turns null once the job object is destroyed, which shows that deleting the parent
    // took the child along.
    QVERIFY(guard.isNull());
    // The worker sees the cancellation only some time after the deletion, so the test polls for
    // the flag.
    QTRY_VERIFY_WITH_TIMEOUT(stopped->load(), kWaitMs);
    // Whatever the worker posted last is dropped with the job object.
    QTest::qWait(50);
    QVERIFY(!heard);
}

void TestBackgroundJob::oneRunAtATimeAndAgainAfterwards()
{
    BackgroundJob job;
    QSemaphore release;
    QList<QVariant> results;
    connect(&job, &BackgroundJob::succeeded, this, [&results](const QVariant &r) { results << r; });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start([&release](JobContext &) {
        // The first job blocks here until release is given. That happens only after the second
        // start, so the second start is certain to meet a running job.
        release.acquire();
        return QVariant(1);
    });
    job.start([](JobContext &) { return QVariant(2); }); // ignored: the first still runs
    release.release();
    QVERIFY(finished.wait(kWaitMs));
    job.start([](JobContext &) { return QVariant(3); });
    QVERIFY(finished.wait(kWaitMs));
    // The results are 1 then 3: the ignored start left no trace, and a start after finished runs
    // normally.
    QCOMPARE(results, (QList<QVariant>{1, 3}));
}

void TestBackgroundJob::jobsRunSideBySide()
{
    // A window's long job does not hold up another's, however few cores.
    constexpr int count = 4;
    QSemaphore started;
    QSemaphore go;
    std::vector<std::unique_ptr<BackgroundJob>> jobs;
    for (int i = 0; i < count; ++i) {
        jobs.push_back(std::make_unique<BackgroundJob>());
        jobs.back()->start([&started, &go](JobContext &) {
            started.release();
            go.acquire();
            return QVariant();
        });
    }
    // allRunning is taken before go is released, and go is released before the check. A failing
    // check therefore never leaves workers blocked on go.
    const bool allRunning = started.tryAcquire(count, kWaitMs);
    go.release(count);
    QVERIFY(allRunning);
    // Jobs that have already finished are skipped, because a fresh spy would wait for a signal
    // that was already sent.
    for (const auto &job : jobs) {
        if (job->isRunning())
            QVERIFY(QSignalSpy(job.get(), &BackgroundJob::finished).wait(kWaitMs));
    }
}

void TestBackgroundJob::snapshotDoesNotSeeRowsWrittenAfterItBegan()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    Query(db, QStringLiteral("CREATE TABLE SnapshotProbe (N integer)")).exec();
    Query(db, QStringLiteral("INSERT INTO SnapshotProbe (N) VALUES (1)")).exec();

    BackgroundJob job;
    QSemaphore firstCounted;
    QSemaphore written;
    QVariant result;
    connect(&job, &BackgroundJob::succeeded, this, [&result](const QVariant &r) { result = r; });
    QSignalSpy failed(&job, &BackgroundJob::failed);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    // The worker counts once, signals firstCounted, then waits on written while the test inserts a
    // second row through db. Its second count, on its own connection, is taken after that insert.
    job.startOnSnapshot(scratch.params(), [&](JobContext &context) {
        Database &own = context.database();
        const qint64 before = countRows(own);
        firstCounted.release();
        written.acquire();
        return QVariant(QList<QVariant>{before, countRows(own)});
    });
    QVERIFY(firstCounted.tryAcquire(1, kWaitMs));
    Query(db, QStringLiteral("INSERT INTO SnapshotProbe (N) VALUES (2)")).exec();
    // The new row is visible outside the snapshot before the worker counts again.
    QCOMPARE(countRows(db), qint64(2));
    written.release();
    QVERIFY(finished.wait(kWaitMs));
    // If the job failed, its message is shown.
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    // Before and after the other connection's insert: the same one row.
    QList<qint64> counts;
    for (const QVariant &count : result.toList())
        counts << count.toLongLong();
    QCOMPARE(counts, (QList<qint64>{1, 1}));

    // A job begun afterwards sees the row.
    job.startOnSnapshot(scratch.params(), [](JobContext &context) { return QVariant(countRows(context.database())); });
    QVERIFY(finished.wait(kWaitMs));
    // The same succeeded connection fills result again, this time with the single count.
    QCOMPARE(result, QVariant(qint64(2)));
}

void TestBackgroundJob::snapshotIsReadOnly()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    Query(db, QStringLiteral("CREATE TABLE SnapshotProbe (N integer)")).exec();
    BackgroundJob job;
    QSignalSpy failed(&job, &BackgroundJob::failed);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    // The insert runs on the snapshot's connection. It must make the job fail with a non-empty
    // message and leave the table empty when read through db.
    job.startOnSnapshot(scratch.params(), [](JobContext &context) {
        Query(context.database(), QStringLiteral("INSERT INTO SnapshotProbe (N) VALUES (1)")).exec();
        return QVariant();
    });
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
    QCOMPARE(countRows(db), qint64(0));
}

void TestBackgroundJob::unreachableDatabaseFails()
{
    // Built with created false, so its parameters point to a database that was never made. The job
    // must fail before the callable runs, so worked stays false.
    ScratchDatabase missing(/*created=*/false);
    BackgroundJob job;
    bool worked = false;
    QSignalSpy failed(&job, &BackgroundJob::failed);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.startOnSnapshot(missing.params(), [&worked](JobContext &) {
        worked = true;
        return QVariant();
    });
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
    QVERIFY(!worked);
}

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_background_job.moc"
