#pragma once

#include "data/ConnectionParams.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

class Database;
struct JobState;

// Thrown by JobContext::checkCancelled: the work ends where it is.
class JobCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// A failure of the work in words for the user, as failed() delivers it.
class JobError : public std::exception
{
public:
    explicit JobError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// What the work of a BackgroundJob gets on its worker thread: the interrupt
// flag to poll, the progress to report and, for work on a snapshot, its
// connection. Never anything of the window's.
class JobContext
{
public:
    bool isCancelled() const;
    // Throws JobCancelled once the job has been cancelled; call it often.
    void checkCancelled() const;
    // `done` of `total` units. Cheap: the window hears of it at most ten
    // times a second, and of the last figures when the job ends.
    void setProgress(qint64 done, qint64 total);
    // What the job is doing now, in words for the user; delivered at once.
    void setStep(const QString &text);
    // The job's own connection, inside its read snapshot. Throws DbError for
    // a job started without one.
    Database &database() const;

private:
    friend class BackgroundJob;
    JobContext(std::shared_ptr<JobState> state, Database *db) : m_state(std::move(state)), m_db(db) {}

    std::shared_ptr<JobState> m_state;
    Database *m_db;
};

// Long work (an analysis, a large export, a report) off the GUI thread: the
// work runs on a thread of the jobs' pool, reports its progress, can be
// cancelled, and its end (result, error or cancellation) reaches this object
// by queued signals, on the thread the object lives in.
//
// Work on the database runs on a connection of its own, opened from the
// main connection's parameters, inside one read-only transaction: everything
// it reads comes from one consistent snapshot taken when it starts, whatever
// other clients write meanwhile. It must not write.
//
// Destroying the object (its window closing) cancels the work and returns
// at once; the work ends on its own at its next check, and nothing of it
// reaches the window any more. So the work must capture no widget, nor
// anything else the window owns: only copies and shared snapshots.
class BackgroundJob : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<QVariant(JobContext &context)>;

    explicit BackgroundJob(QObject *parent = nullptr);
    ~BackgroundJob() override;

    // Starts the work; ignored while a previous one is running.
    void start(Work work);
    // Starts the work on its own connection, in a read snapshot.
    void startOnSnapshot(const ConnectionParams &params, Work work);
    // Asks the work to stop; cancelled() follows when it has.
    void cancel();

    bool isRunning() const { return m_running; }
    bool isCancelling() const;
    // The last progress delivered.
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    // The exception the last failed run ended with, for the error box.
    std::exception_ptr failure() const { return m_failure; }

Q_SIGNALS:
    void progressChanged(qint64 done, qint64 total);
    void stepChanged(const QString &text);
    void succeeded(const QVariant &result);
    // The message of the exception: a JobError's, a DbError's driver message,
    // or what() of any other.
    void failed(const QString &message);
    void cancelled();
    // After any of the three above.
    void finished();

private:
    friend class JobContext;
    enum class Outcome { Succeeded, Failed, Cancelled };

    void run(Work work, const ConnectionParams *params);
    void deliverProgress(const JobState *state);
    void deliverEnd(const JobState *state, Outcome outcome, const QVariant &result, std::exception_ptr failure);

    std::shared_ptr<JobState> m_state;
    bool m_running = false;
    qint64 m_done = 0;
    qint64 m_total = 0;
    std::exception_ptr m_failure;
};
