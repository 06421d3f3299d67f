/*
 * Creates the database schema, reads its version and upgrades it one step at a time. create runs
 * the dialect's prelude, the table, index and trigger statements, the seed rows and the version
 * write in one transaction. upgrade rejects an empty or newer database, then passes each step
 * above the found version to applyStep. applyStep takes the dialect's upgrade lock, rechecks the
 * version, applies the step, records its version and commits, and turns any DbError into one
 * naming the version left in place.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/SchemaTables.h"
#include "data/SchemaUpgrades.h"
#include "data/StockFigure.h"
#include "data/Transaction.h"

namespace Schema {

namespace {

// Runs inside create's transaction, after the tables exist.
void seed(Database &db)
{
    // Ids 1 to 3 in each table, in this order.
    for (const char *name : {"支票", "现金", "转帐"})
        Query(db, QStringLiteral("INSERT INTO Credence (CD_NAME) VALUES (:name)")).bind(QStringLiteral(":name"), name).exec();
    for (const char *name : {"北京市", "上海市", "天津市"})
        Query(db, QStringLiteral("INSERT INTO Position (P_Name) VALUES (:name)")).bind(QStringLiteral(":name"), name).exec();
}

// Statements run in list order with no bound values; the first failure throws and skips the rest.
void runAll(Database &db, const QStringList &statements)
{
    for (const QString &sql : statements)
        Query(db, sql).exec();
}

void applyStep(Database &db, const SchemaUpgrade &step)
{
    try {
        Transaction transaction(db);
        runAll(db, db.dialect().lockForUpgrade());
        // Another client starting at the same time may have taken the step
        // while this one waited for the lock.
        if (version(db) >= step.toVersion)
            return;
        step.apply(db);
        runAll(db, db.dialect().writeSchemaVersion(db.handle(), step.toVersion));
        transaction.commit();
    } catch (const DbError &e) {
        // For example, a failing step to version 4 reports that the database is still at version
        // 3.
        throw DbError(QStringLiteral("数据库结构升级到第 %1 版时出错，数据库仍是第 %2 版：%3")
                          .arg(step.toVersion)
                          .arg(step.toVersion - 1)
                          .arg(e.driverMessage()));
    }
}

} // namespace

QStringList createStatements(const Dialect &dialect)
{
    QStringList statements;
    for (const TableDef &table : schemaTables()) {
        QStringList columns;
        for (const ColumnDef &column : table.columns) {
            // Only the identity column carries the table's primary key constraint name; every
            // other column gets empty text.
            const bool key = column.type == ColumnType::Identity;
            columns << dialect.columnDefinition(QString::fromLatin1(column.name), column.type, column.size,
                                                key ? QString::fromLatin1(table.primaryKey) : QString(),
                                                QString::fromLatin1(column.defaultName));
        }
        statements << QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(QString::fromLatin1(table.name), columns.join(QStringLiteral(", ")));
    }
    for (const IndexDef &index : schemaIndexes())
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(QString::fromLatin1(index.name), QString::fromLatin1(index.table),
                               QString::fromLatin1(index.columns));
    // The stock statements come last because their triggers refer to Orders and AccoutList, which
    // must exist first.
    return statements + StockFigure::createStatements(dialect);
}

int version(Database &db)
{
    db.ensureAlive();
    return db.dialect().readSchemaVersion(db.handle());
}

void create(Database &db)
{
    Transaction transaction(db);
    runAll(db, db.dialect().schemaPrelude());
    runAll(db, createStatements(db.dialect()));
    seed(db);
    // A new database is stamped CurrentVersion, so no upgrade step ever runs on it.
    // createStatements must therefore already build the final schema.
    runAll(db, db.dialect().writeSchemaVersion(db.handle(), CurrentVersion));
    transaction.commit();
}

void upgrade(Database &db)
{
    const int found = version(db);
    if (found == 0)
        throw DbError(QStringLiteral("数据库中没有数据表。"));
    // An older program would misread what a newer one wrote: it only reads.
    if (found > CurrentVersion)
        throw DbError(QStringLiteral("这个数据库由更新版本的程序使用过（数据库结构第 %1 版），"
                                     "本程序只能使用到第 %2 版，请使用新版本的程序。")
                          .arg(found)
                          .arg(CurrentVersion));
    // For example, found 3 applies the steps to 4, 5 and 6, in that order, each committed before
    // the next begins.
    for (const SchemaUpgrade &step : schemaUpgrades())
        if (step.toVersion > found)
            applyStep(db, step);
}

} // namespace Schema
