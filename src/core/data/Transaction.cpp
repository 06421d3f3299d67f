#include "data/Transaction.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/TransactionErrors.h"
#include "data/TransactionOutcome.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

void run(Database &db, const QString &sql)
{
    db.countStatement();
    QSqlQuery q(db.handle());
    if (!q.exec(sql)) {
        throw DbError(q.lastError().text());
    }
}

// The driver's complaint, or nothing when the statement went through.
std::optional<QString> failureOf(Database &db, const QString &sql)
{
    db.countStatement();
    QSqlQuery q(db.handle());
    if (q.exec(sql))
        return std::nullopt;
    return q.lastError().text();
}

// Nothing to do if this fails: the server rolls back a transaction whose
// connection is gone.
void rollBackQuietly(Database &db)
{
    db.countStatement();
    QSqlQuery q(db.handle());
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace

Transaction::Transaction(Database &db) : m_db(db)
{
    if (m_db.m_transactionDepth == 0) {
        m_db.ensureAlive();
        run(m_db, m_db.dialect().beginTransaction());
        m_outermost = true;
        m_db.m_transactionDoomed = false;
    }
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    if (!m_outermost) {
        m_db.m_transactionDoomed = true;
        return;
    }
    rollBackQuietly(m_db);
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    --m_db.m_transactionDepth;
    if (!m_outermost)
        return;
    if (m_db.m_transactionDoomed) {
        rollBackQuietly(m_db);
        throw notStoredError(QStringLiteral("the transaction was rolled back"));
    }
    if (m_db.engine() == Engine::PostgreSQL)
        commitOnServer();
    else
        commitLocally();
}

void Transaction::commitLocally()
{
    const std::optional<QString> failure = failureOf(m_db, QStringLiteral("COMMIT"));
    if (!failure)
        return;
    // A COMMIT that failed (the file busy, say) leaves the transaction open.
    rollBackQuietly(m_db);
    throw notStoredError(*failure);
}

void Transaction::commitOnServer()
{
    ServerTransaction tx;
    try {
        tx = identifyServerTransaction(m_db);
    } catch (const DbError &e) {
        // A statement of the transaction failed before, or the connection is
        // gone: either way the server will not commit it. (A COMMIT would
        // even succeed on a failed transaction, rolling it back silently.)
        rollBackQuietly(m_db);
        throw notStoredError(e.driverMessage());
    }
    const std::optional<QString> failure = failureOf(m_db, QStringLiteral("COMMIT"));
    if (!failure)
        return;
    const CommitCheck check = learnCommitOutcome(m_db, tx);
    switch (check.outcome) {
    case CommitOutcome::Committed:
        return;
    case CommitOutcome::RolledBack:
        throw notStoredError(*failure);
    case CommitOutcome::Unknown:
        break;
    }
    throw outcomeUnknownError(*failure + QLatin1Char('\n') + check.lastError);
}
