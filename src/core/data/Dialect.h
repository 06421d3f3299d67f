#pragma once

#include "data/Engine.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

// Logical column types of the schema; the dialect turns them into each
// engine's DDL.
enum class ColumnType {
    Identity, // integer key numbered by the database, 1, 2, 3, ...
    Int,
    Text,     // bounded text, length counted in characters
    LongText, // unbounded text
    Bit,      // 0 or 1
    Money,    // exact, four decimals
    Float,
    DateTime, // date and time of day to the millisecond
    Blob,
    RowVersion, // counts the saves of a row, so that a save can tell it was not overtaken
};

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

    // The schema version kept in the database itself (0: no tables yet).
    int readSchemaVersion(QSqlDatabase &db) const;
    QStringList writeSchemaVersion(QSqlDatabase &db, int version) const;
    // Run first in an upgrade step's transaction: clients starting at the
    // same time take their turns, and each then reads the version again.
    QStringList lockForUpgrade() const;

private:
    Engine m_engine;
};
