#pragma once

#include "data/ConnectionParams.h"
#include "data/Dialect.h"
#include "data/StatementCache.h"

#include <QSqlDatabase>
#include <QString>

#include <chrono>

// One connection of this client to its database. Opening fails with a
// DbError carrying the driver's message. All statements go through Query
// (bound parameters) and, for actions of several statements, Transaction.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the connection; throws DbError. An SQLite file must exist unless
    // createFile is set.
    void open(const ConnectionParams &params, bool createFile = false);
    void close();
    bool isOpen() const;

    Engine engine() const { return m_dialect.engine(); }
    const Dialect &dialect() const { return m_dialect; }
    const ConnectionParams &params() const { return m_params; }
    QSqlDatabase &handle() { return m_db; }
    // The statements prepared in this connection's current session.
    StatementCache &statements() { return m_statements; }

    // Called at the start of every action outside a transaction: a
    // connection the server dropped (a PostgreSQL restart, say) is opened
    // again, so that only the action that met the loss fails.
    void ensureAlive();

    bool inTransaction() const { return m_transactionDepth > 0; }

    // Statements sent on this connection: every Query run and the
    // transactions' own statements. Benchmarks read it to show that an
    // action's statements do not grow with the data.
    quint64 statementsSent() const { return m_statementsSent; }
    void countStatement() { ++m_statementsSent; }

    // How long a commit whose connection broke keeps asking the server what
    // became of it (waiting out a server restart, say) before it reports the
    // outcome unknown.
    void setOutcomeCheckPatience(std::chrono::milliseconds patience) { m_outcomeCheckPatience = patience; }
    std::chrono::milliseconds outcomeCheckPatience() const { return m_outcomeCheckPatience; }

private:
    friend class Transaction;

    void connect(bool createFile);
    void openHandle();

    QString m_name;
    QSqlDatabase m_db;
    StatementCache m_statements;
    ConnectionParams m_params;
    Dialect m_dialect{Engine::SQLite};
    bool m_configured = false;
    int m_transactionDepth = 0;
    bool m_transactionDoomed = false;
    quint64 m_statementsSent = 0;
    std::chrono::milliseconds m_outcomeCheckPatience{15000};
};
