#include "data/StatementCache.h"

#include <QSqlDatabase>

namespace {

std::shared_ptr<PreparedStatement> freshStatement(const QSqlDatabase &connection)
{
    auto statement = std::make_shared<PreparedStatement>();
    statement->query = QSqlQuery(connection);
    // Rows are read once, in order: the driver need not keep them all.
    statement->query.setForwardOnly(true);
    statement->inUse = true;
    return statement;
}

} // namespace

std::shared_ptr<PreparedStatement> StatementCache::acquire(const QSqlDatabase &connection, const QString &sql)
{
    if (const auto found = m_statements.constFind(sql); found != m_statements.constEnd()) {
        const std::shared_ptr<PreparedStatement> &kept = found.value();
        if (kept->inUse)
            return freshStatement(connection);
        kept->inUse = true;
        kept->lastUse = ++m_clock;
        return kept;
    }
    if (m_statements.size() >= m_capacity)
        evictLeastRecentlyUsed();
    auto statement = freshStatement(connection);
    statement->lastUse = ++m_clock;
    m_statements.insert(sql, statement);
    return statement;
}

void StatementCache::release(PreparedStatement &statement)
{
    // A result left open would keep SQLite's read lock, or the server's rows,
    // until the statement's next run.
    statement.query.finish();
    statement.inUse = false;
}

void StatementCache::forget(const QString &sql, const std::shared_ptr<PreparedStatement> &statement)
{
    if (const auto found = m_statements.constFind(sql); found != m_statements.constEnd() && found.value() == statement)
        m_statements.erase(found);
}

void StatementCache::evictLeastRecentlyUsed()
{
    // A linear search is cheap next to the statement prepared after it.
    auto oldest = m_statements.begin();
    for (auto it = m_statements.begin(); it != m_statements.end(); ++it)
        if (it.value()->lastUse < oldest.value()->lastUse)
            oldest = it;
    // A reader still holding the evicted statement keeps it until it is done.
    if (oldest != m_statements.end())
        m_statements.erase(oldest);
}
