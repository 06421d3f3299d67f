#include "data/Transaction.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

void run(Database &db, const QString &sql)
{
    QSqlQuery q(db.handle());
    if (!q.exec(sql)) {
        throw DbError(q.lastError().text());
    }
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
    // Nothing to do if this fails: the server rolls back a transaction
    // whose connection is gone.
    QSqlQuery q(m_db.handle());
    q.exec(QStringLiteral("ROLLBACK"));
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
        run(m_db, QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("the transaction was rolled back"));
    }
    try {
        run(m_db, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery q(m_db.handle());
        q.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}
