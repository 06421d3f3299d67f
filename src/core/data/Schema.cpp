#include "data/Schema.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/SchemaTables.h"
#include "data/Transaction.h"

namespace Schema {

namespace {

void seed(Database &db)
{
    // Ids 1 to 3 in each table, in this order.
    for (const char *name : {"支票", "现金", "转帐"})
        Query(db, QStringLiteral("INSERT INTO Credence (CD_NAME) VALUES (:name)")).bind(QStringLiteral(":name"), name).exec();
    for (const char *name : {"北京市", "上海市", "天津市"})
        Query(db, QStringLiteral("INSERT INTO Position (P_Name) VALUES (:name)")).bind(QStringLiteral(":name"), name).exec();
}

void runAll(Database &db, const QStringList &statements)
{
    for (const QString &sql : statements)
        Query(db, sql).exec();
}

} // namespace

QStringList createStatements(const Dialect &dialect)
{
    QStringList statements;
    for (const TableDef &table : schemaTables()) {
        QStringList columns;
        for (const ColumnDef &column : table.columns) {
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
    return statements;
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
    runAll(db, db.dialect().writeSchemaVersion(db.handle(), CurrentVersion));
    transaction.commit();
}

void upgrade(Database &db)
{
    const int current = version(db);
    if (current == 0)
        throw DbError(QStringLiteral("the database holds no tables"));
    if (current > CurrentVersion)
        throw DbError(QStringLiteral("the database was made by a newer version of the program (schema %1, this program knows %2)")
                          .arg(current)
                          .arg(CurrentVersion));
    // Later versions add their steps here, each in a transaction of its own
    // that ends by recording its version.
}

} // namespace Schema
