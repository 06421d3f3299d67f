#include "data/BackgroundJob.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <optional>

namespace {

// The window needs no more than this many progress updates a second.
constexpr qint64 kProgressIntervalMs = 100;
// Jobs of several windows (a preview finding its pages, an export, a
// search) run side by side rather than queue behind each other, even on a
// machine of two cores.
constexpr int kJobThreads = 8;

// The jobs' own threads, finished before the application object is gone: a
// job cancelled at the end of the program ends on its own at its next check.
QThreadPool *jobPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(qMax(kJobThreads, QThread::idealThreadCount()));
        qAddPostRoutine([] { jobPool()->waitForDone(); });
        return p;
    }();
    return pool;
}

QString messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const JobError &e) {
        return e.message();
    } catch (const DbError &e) {
        return e.driverMessage();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误");
}

void beginSnapshot(Database &db)
{
    for (const QString &sql : db.dialect().beginReadSnapshot()) {
        QSqlQuery q(db.handle());
        if (!q.exec(sql))
            throw DbError(q.lastError().text());
        while (q.next()) {
        }
    }
}

void endSnapshot(Database &db)
{
    // Nothing was written; should this fail, closing the connection ends the
    // transaction all the same.
    QSqlQuery q(db.handle());
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace

// Shared by the job object and its worker; outlives whichever goes first.
// `owner` is written and read on the job object's thread only, and read
// under the mutex by the worker when it posts.
struct JobState
{
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> progressPending{false};
    QElapsedTimer sinceProgress; // the worker's own

    QMutex mutex;
    BackgroundJob *owner = nullptr; // null once the job object is gone

    // Runs `deliver` on the job object's thread, unless the object is gone
    // by then (a queued call to a deleted object is dropped).
    template<typename Deliver>
    void post(Deliver deliver)
    {
        QMutexLocker lock(&mutex);
        if (owner)
            QMetaObject::invokeMethod(owner, std::move(deliver), Qt::QueuedConnection);
    }
};

bool JobContext::isCancelled() const
{
    return m_state->cancelled.load(std::memory_order_relaxed);
}

void JobContext::checkCancelled() const
{
    if (isCancelled())
        throw JobCancelled();
}

void JobContext::setProgress(qint64 done, qint64 total)
{
    JobState &state = *m_state;
    state.done.store(done, std::memory_order_relaxed);
    state.total.store(total, std::memory_order_relaxed);
    if (state.progressPending.load(std::memory_order_acquire))
        return;
    if (state.sinceProgress.isValid() && state.sinceProgress.elapsed() < kProgressIntervalMs)
        return;
    state.sinceProgress.start();
    state.progressPending.store(true, std::memory_order_release);
    std::shared_ptr<JobState> shared = m_state;
    state.post([shared] {
        shared->progressPending.store(false, std::memory_order_release);
        if (BackgroundJob *job = shared->owner)
            job->deliverProgress(shared.get());
    });
}

void JobContext::setStep(const QString &text)
{
    std::shared_ptr<JobState> shared = m_state;
    m_state->post([shared, text] {
        if (BackgroundJob *job = shared->owner; job && job->m_state == shared)
            Q_EMIT job->stepChanged(text);
    });
}

Database &JobContext::database() const
{
    if (!m_db)
        throw DbError(QStringLiteral("this job has no database connection"));
    return *m_db;
}

BackgroundJob::BackgroundJob(QObject *parent) : QObject(parent) {}

BackgroundJob::~BackgroundJob()
{
    if (!m_state)
        return;
    m_state->cancelled = true;
    QMutexLocker lock(&m_state->mutex);
    m_state->owner = nullptr;
}

void BackgroundJob::start(Work work)
{
    run(std::move(work), nullptr);
}

void BackgroundJob::startOnSnapshot(const ConnectionParams &params, Work work)
{
    run(std::move(work), &params);
}

void BackgroundJob::cancel()
{
    if (m_state && m_running)
        m_state->cancelled = true;
}

bool BackgroundJob::isCancelling() const
{
    return m_running && m_state->cancelled;
}

void BackgroundJob::run(Work work, const ConnectionParams *params)
{
    if (m_running)
        return;
    if (m_state) {
        QMutexLocker lock(&m_state->mutex);
        m_state->owner = nullptr;
    }
    auto state = std::make_shared<JobState>();
    state->owner = this;
    m_state = state;
    m_running = true;
    m_done = m_total = 0;
    m_failure = nullptr;
    std::optional<ConnectionParams> connection;
    if (params)
        connection = *params;

    jobPool()->start([state, work = std::move(work), connection] {
        Outcome outcome = Outcome::Succeeded;
        QVariant result;
        std::exception_ptr failure;
        try {
            if (connection) {
                Database db;
                db.open(*connection);
                beginSnapshot(db);
                JobContext context(state, &db);
                result = work(context);
                endSnapshot(db);
            } else {
                JobContext context(state, nullptr);
                result = work(context);
            }
        } catch (const JobCancelled &) {
            outcome = Outcome::Cancelled;
        } catch (...) {
            outcome = Outcome::Failed;
            failure = std::current_exception();
        }
        state->post([state, outcome, result, failure] {
            if (BackgroundJob *job = state->owner)
                job->deliverEnd(state.get(), outcome, result, failure);
        });
    });
}

void BackgroundJob::deliverProgress(const JobState *state)
{
    if (state != m_state.get() || !m_running)
        return;
    const qint64 done = state->done.load(std::memory_order_relaxed);
    const qint64 total = state->total.load(std::memory_order_relaxed);
    if (done == m_done && total == m_total)
        return;
    m_done = done;
    m_total = total;
    Q_EMIT progressChanged(done, total);
}

void BackgroundJob::deliverEnd(const JobState *state, Outcome outcome, const QVariant &result,
                               std::exception_ptr failure)
{
    if (state != m_state.get())
        return;
    deliverProgress(state);
    m_running = false;
    m_failure = failure;
    switch (outcome) {
    case Outcome::Succeeded:
        Q_EMIT succeeded(result);
        break;
    case Outcome::Failed:
        Q_EMIT failed(messageOf(failure));
        break;
    case Outcome::Cancelled:
        Q_EMIT cancelled();
        break;
    }
    Q_EMIT finished();
}
