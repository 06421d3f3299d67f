#pragma once

#include "data/Engine.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

class Money;
class QSqlDatabase;

// Logical column types of the schema; the dialect turns them into each
// engine's DDL.
enum class ColumnType {
    Identity, // integer key numbered by the database, 1, 2, 3, ...
    Int,
    Text,     // bounded text, length counted in characters
    LongText, // unbounded text
    Bit,      // 0 or 1
    Money,    // exact, four decimals; see moneyToDb
    Float,
    DateTime, // date and time of day to the millisecond
    Blob,
    RowVersion, // counts the saves of a row, so that a save can tell it was not overtaken
    Count,      // a running total kept by the database itself: 64 bits, never NULL, 0 when new
};

enum class TriggerEvent { Insert, Update, Delete };
enum class TriggerRows { Old, New };

// Everything the two engines do differently lives here; all other SQL is
// one text that both accept.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}

    Engine engine() const { return m_engine; }

    // DDL for one column (name, type, key/check/default constraints).
    QString columnDefinition(const QString &column, ColumnType type, int size,
                             const QString &primaryKeyName,
                             const QString &defaultName) const;
    // Statements run ahead of the tables in the creating transaction.
    QStringList schemaPrelude() const;

    // Opens a write transaction. SQLite takes the write lock at once, so a
    // concurrent writer waits on the busy timeout instead of failing.
    QString beginTransaction() const;

    // Opens a read-only transaction that sees the data as it stands when
    // the statements have run, whatever is written meanwhile: the last one
    // reads, which is when SQLite (in WAL mode) and PostgreSQL take the
    // snapshot. Ended by ROLLBACK. On SQLite the connection stays read-only
    // afterwards: it is meant for a connection of the reader's own.
    QStringList beginReadSnapshot() const;

    // Appended to an INSERT so that the statement returns the new row's key.
    QString returning(const QString &idColumn) const;

    // Connection options handed to the Qt driver.
    QString connectOptions() const;
    // Statements run on every new connection.
    QStringList sessionSetup() const;

    // Date-times travel as one text form on both engines: SQLite compares and
    // sorts it as text, PostgreSQL reads it into a timestamp column.
    static QVariant toDb(const QDateTime &value);
    static QDateTime dateTimeFromDb(const QVariant &value);

    // Money columns hold amounts to four decimals, exactly on both engines:
    // numeric(19,4) on PostgreSQL; on SQLite, which has no exact decimal
    // type, whole numbers of 10^-4 yuan, so that SUM adds integers. A money
    // column is therefore written and read only as Money (Query::bind,
    // Query::money), and compared in SQL only with a bound Money, another
    // money column or 0.
    QVariant moneyToDb(const Money &value) const;
    // A money column, or a sum or difference of money columns, as it comes
    // from the driver; throws DbError beyond the range of Money.
    Money moneyFromDb(const QVariant &value) const;
    // Statements turning a money column written as decimal yuan (schema
    // version 2 and before) into the storage above.
    QStringList moneyColumnFromDecimals(const QString &table, const QString &column) const;

    // An aggregate: the exact sum of price × quantity × discount × 0.1 over
    // the AccoutList rows aliased `alias` in the group, as a whole number of
    // Money units (0 without rows). Read it with lineAmountSumFromDb. Past the
    // range of Money the statement fails, or the reading throws DbError.
    QString lineAmountSum(const QString &alias) const;
    static Money lineAmountSumFromDb(const QVariant &value);

    // The schema version kept in the database itself (0: no tables yet).
    int readSchemaVersion(QSqlDatabase &db) const;
    QStringList writeSchemaVersion(QSqlDatabase &db, int version) const;
    // Run first in an upgrade step's transaction: clients starting at the
    // same time take their turns, and each then reads the version again.
    QStringList lockForUpgrade() const;
    // Run inside a write transaction ahead of a check-then-insert on one
    // text key (a bill number, say), with the key bound to :lock_key: two
    // clients doing it for keys the database holds equal (letter case
    // ignored) take turns, so the second sees what the first stored. `space`
    // keeps different kinds of keys apart. Empty on SQLite, whose write
    // transaction already holds the only write lock there is.
    QString lockTextKey(int space) const;

    // A trigger that keeps something up to date after every INSERT, UPDATE
    // or DELETE of `table`, written once for both engines: its statements
    // name the changed rows with changedRow() and changedRowsFrom(). SQLite
    // runs them for each row, on UPDATE only when one of `updateColumns`
    // changed; PostgreSQL once for each statement, over all its rows, from a
    // function of the trigger's name. An empty statement is left out.
    QStringList createChangeTrigger(const QString &name, TriggerEvent event, const QString &table,
                                    const QStringList &updateColumns, const QStringList &statements) const;
    // How a trigger's statement names the changed rows, as they were
    // (deleted, or before an update) or as they are now: the qualifier of
    // their columns ("OLD", "NEW" on SQLite; the statement's transition
    // table on PostgreSQL), and what to add to the FROM list for them
    // (nothing on SQLite, the transition table on PostgreSQL).
    QString changedRow(TriggerRows rows) const;
    QString changedRowsFrom(TriggerRows rows) const;
    // Statements for a trigger that add up amounts per key into `table`:
    // each of `parts` is a SELECT over changed rows with a WHERE clause, giving
    // the key and the amounts under the names of `key` and `amounts`. A key
    // whose amounts add up to nothing is not written; on PostgreSQL the keys
    // are written in order, so that two writers at once queue rather than
    // deadlock.
    QStringList addUpInTrigger(const QString &table, const QString &key, const QStringList &amounts,
                               const QStringList &parts) const;
    // A statement for a trigger: until this transaction ends, writers of the
    // rows of `table` whose `key` is among `keys` (a SELECT of one column)
    // wait, and the trigger's later statements see what writers committed
    // before. Empty on SQLite, where one writer at a time holds the whole
    // database.
    QString triggerShareLock(const QString &table, const QString &key, const QString &keys) const;
    // Run first in a transaction that reads these tables whole and writes
    // what it computed from them: no other client changes them meanwhile.
    QStringList lockAgainstWriters(const QStringList &tables) const;
    // Gathers the planner's statistics of a table that a bulk load has grown
    // (a server replans the statements it keeps, the triggers' among them,
    // for the table's new size); empty where there is nothing to gather.
    QString refreshStatistics(const QString &table) const;

private:
    Engine m_engine;
};
