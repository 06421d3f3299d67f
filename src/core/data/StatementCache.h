#pragma once

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <memory>

class QSqlDatabase;

// A statement of one connection, prepared or about to be, and whether a Query
// is reading it right now.
struct PreparedStatement
{
    QSqlQuery query;
    // Those its last run gave values, so the next run can reset them.
    QList<QString> boundPlaceholders;
    bool prepared = false;
    bool inUse = false;
    quint64 lastUse = 0;
};

// The statements of one connection session, each prepared once and run again
// with new values: on a server a run then costs one round trip instead of
// three (prepare, execute, deallocate). A prepared statement dies with its
// session, so the owner starts a new cache whenever the connection is opened
// or closed.
class StatementCache
{
public:
    explicit StatementCache(qsizetype capacity = 200) : m_capacity(capacity) {}

    // The statement kept for sql, marked in use. While an outer reader still
    // holds it (the same text run again inside its loop) the caller gets a
    // fresh statement of its own instead, which is not kept.
    std::shared_ptr<PreparedStatement> acquire(const QSqlDatabase &connection, const QString &sql);
    // Ends the statement's result and lets the next caller have it.
    static void release(PreparedStatement &statement);
    // Stops keeping a statement that failed, if it is the one kept for sql.
    void forget(const QString &sql, const std::shared_ptr<PreparedStatement> &statement);

    void clear() { m_statements.clear(); }
    qsizetype size() const { return m_statements.size(); }

private:
    void evictLeastRecentlyUsed();

    qsizetype m_capacity;
    quint64 m_clock = 0;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_statements;
};
