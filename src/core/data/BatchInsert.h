#pragma once

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

class Database;
class Money;

// Many rows into one table quickly, for generated data: the rows travel in
// multi-row INSERTs of a fixed size, prepared once and reused for every
// statement after. Values are bound as parameters and stored the way Query
// stores them (money and date-times through the dialect). Run it inside a
// Transaction: a thousand rows a statement, but one commit.
//
//     BatchInsert lines(db, "AccoutList", {"AL_O_ID", "PSC_ID", "AL_PRICE"});
//     for (const Line &line : bill)
//         lines.add(billId).add(line.spec).add(line.price); // one row, column by column
//     lines.flush();                                        // the rows still pending
//
// As the table grows, a server is told to look at it again now and then:
// statements it planned when the table was small (a trigger's, for one) would
// otherwise go on treating it as small, and a load would slow down with every
// row it adds.
//
// A failing statement throws DbError with the driver's message.
class BatchInsert
{
public:
    // Both engines take far more parameters a statement than the default
    // size needs; a larger size pays off little.
    BatchInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement = 500);
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    // The keys the database gives the new rows are collected from here on,
    // for takeKeys().
    void collectKeys(const QString &keyColumn);

    // The next value of the row being added; a row is complete when every
    // column has one, and a full statement's worth of rows is written at once.
    BatchInsert &add(const QVariant &value);
    BatchInsert &add(const QString &value);
    BatchInsert &add(int value) { return add(QVariant(value)); }
    BatchInsert &add(qint64 value) { return add(QVariant(value)); }
    BatchInsert &add(double value) { return add(QVariant(value)); }
    BatchInsert &add(bool value) { return add(QVariant(value ? 1 : 0)); }
    BatchInsert &add(const QDateTime &value);
    BatchInsert &add(const Money &value);

    // Writes the complete rows still pending.
    void flush();

    // The keys of the rows written since the last call, in the order the
    // rows were added.
    std::vector<qint64> takeKeys();

    int rowsPerStatement() const { return m_rowsPerStatement; }
    // Complete rows added but not written yet.
    int pendingRows() const { return int(m_values.size() / m_columns.size()); }

private:
    void write(int rows);
    void collectKeysOf(QSqlQuery &q, int rows);
    void refreshStatisticsWhenGrown();
    QSqlQuery &statementFor(int rows);
    QString insertText(int rows) const;

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QString m_keyColumn;
    QVariantList m_values;
    std::vector<qint64> m_keys;
    QSqlQuery m_full;
    QSqlQuery m_tail;
    int m_tailRows = 0;
    qint64 m_rowsWritten = 0;
    qint64 m_nextStatistics = 0;
};
