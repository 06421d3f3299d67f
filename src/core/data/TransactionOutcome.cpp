#include "data/TransactionOutcome.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

constexpr unsigned long RetryPauseMs = 200;

QString statusOf(Database &db, const ServerTransaction &tx)
{
    Query q(db, QStringLiteral("SELECT txid_status(:xid) AS status"));
    q.bind(QStringLiteral(":xid"), QVariant(tx.id)).exec();
    return q.next() ? q.text(QStringLiteral("status")) : QString();
}

// Only while that session still runs this very transaction: once it is gone
// its process number may already serve somebody else.
void endLostSession(Database &db, const ServerTransaction &tx)
{
    Query(db, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                             "WHERE pid = :pid AND backend_xid::text::bigint = :xid % 4294967296"))
        .bind(QStringLiteral(":pid"), QVariant(tx.sessionPid))
        .bind(QStringLiteral(":xid"), QVariant(tx.id))
        .exec();
}

} // namespace

ServerTransaction identifyServerTransaction(Database &db)
{
    // Straight on the handle: Query would open a new connection if this one
    // were gone, and a new connection holds nothing of this transaction.
    db.countStatement();
    QSqlQuery q(db.handle());
    if (!q.exec(QStringLiteral("SELECT txid_current(), pg_backend_pid()")) || !q.next())
        throw DbError(q.lastError().text());
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

CommitCheck learnCommitOutcome(Database &db, const ServerTransaction &tx)
{
    const QDeadlineTimer deadline(db.outcomeCheckPatience());
    QString lastError;
    for (;;) {
        try {
            const QString status = statusOf(db, tx);
            if (status == QLatin1String("committed"))
                return {CommitOutcome::Committed, {}};
            if (status == QLatin1String("aborted"))
                return {CommitOutcome::RolledBack, {}};
            if (status != QLatin1String("in progress")) // too old for the server to remember
                return {CommitOutcome::Unknown, {}};
            endLostSession(db, tx);
            lastError.clear();
        } catch (const DbError &e) {
            lastError = e.driverMessage();
            // The next round starts on a fresh connection.
            db.close();
        }
        if (deadline.hasExpired())
            return {CommitOutcome::Unknown, lastError};
        QThread::msleep(RetryPauseMs);
    }
}
