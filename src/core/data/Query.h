#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

class Database;
class Money;
struct PreparedStatement;

// One SQL statement with its bound values. Every value reaches the database
// as a parameter (":name" placeholders), never as part of the text. A failing
// statement throws DbError with the driver's message. A statement with values
// is prepared once per connection and run again by later Queries of the same
// text.
//
//     Query q(db, "SELECT E_ID FROM Employees WHERE E_EXIST=0 AND E_NAME=:name");
//     q.bind(":name", name).exec();
//     while (q.next()) ids << q.integer("E_ID");
class Query
{
public:
    Query(Database &db, QString sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &bind(const QString &placeholder, const QVariant &value);
    Query &bind(const QString &placeholder, const QString &value);
    Query &bind(const QString &placeholder, const char *value) { return bind(placeholder, QString::fromUtf8(value)); }
    Query &bind(const QString &placeholder, int value) { return bind(placeholder, QVariant(value)); }
    Query &bind(const QString &placeholder, qint64 value) { return bind(placeholder, QVariant(value)); }
    Query &bind(const QString &placeholder, double value) { return bind(placeholder, QVariant(value)); }
    Query &bind(const QString &placeholder, bool value) { return bind(placeholder, QVariant(value ? 1 : 0)); }
    Query &bind(const QString &placeholder, const QDateTime &value);
    Query &bind(const QString &placeholder, const Money &value);
    Query &bind(const QString &placeholder, const QByteArray &blob);
    Query &bindNull(const QString &placeholder);

    // Runs the statement (any kind).
    Query &exec();
    // Runs an INSERT and returns the key the database gave the new row.
    qint64 execInsert(const QString &idColumn);

    // Moves to the next row; false after the last. A driver that stops on a
    // row it cannot deliver (an error in a later row, a connection lost
    // mid-read) throws DbError instead of ending the rows early.
    bool next();
    int rowsAffected() const { return m_rowsAffected; }

    // Column values of the current row, by name (case-blind) or position.
    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    // NULL reads as the empty text.
    QString text(const QString &column) const;
    // NULL reads as 0.
    qint64 integer(const QString &column) const;
    double real(const QString &column) const;
    // A money column, or sums and differences of them; throws DbError past
    // the range of Money.
    Money money(const QString &column) const;
    // A column computed by Dialect::lineAmountSum.
    Money lineAmountSum(const QString &column) const;
    QDateTime dateTime(const QString &column) const;
    QByteArray bytes(const QString &column) const;

private:
    void run(const QString &sql);
    void releaseStatement();

    Database &m_db;
    QString m_sql;
    QList<QPair<QString, QVariant>> m_bindings;
    std::shared_ptr<PreparedStatement> m_statement;
    int m_rowsAffected = -1;
    QSqlRecord m_record;
};
