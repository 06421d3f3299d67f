/*
 * Inserts rowCount generated rows inside one transaction, RowsPerStatement rows per multi-row
 * INSERT with positional placeholders. The full-size statement is prepared once and reused for
 * every full batch; only a shorter last batch gets its own. For 1200 rows, that is two runs of the
 * 500-row statement and one 200-row statement. Any failure throws DbError before the commit.
 */
#include "BulkInsert.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Far below either engine's limit on parameters per statement.
constexpr int RowsPerStatement = 500;

void prepare(Database &db, QSqlQuery &q, const QString &table, const QStringList &columns, int rows)
{
    // For columns a and b one row is "(?, ?)"; with 3 rows the statement ends "VALUES (?, ?), (?,
    // ?), (?, ?)".
    const QString row = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                            .arg(table, columns.join(QStringLiteral(", ")), QStringList(rows, row).join(QStringLiteral(", ")));
    q = QSqlQuery(db.handle());
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
}

} // namespace

void bulkInsert(Database &db, const QString &table, const QStringList &columns, int rowCount,
                const std::function<QVariantList(int)> &rowValues)
{
    Transaction transaction(db);
    QSqlQuery full;
    prepare(db, full, table, columns, RowsPerStatement);
    for (int first = 0; first < rowCount; first += RowsPerStatement) {
        const int rows = std::min(RowsPerStatement, rowCount - first);
        QSqlQuery rest;
        if (rows < RowsPerStatement)
            prepare(db, rest, table, columns, rows);
        QSqlQuery &q = rows == RowsPerStatement ? full : rest;
        // index runs across the whole batch, so column c of the k-th row lands at k × columns + c,
        // in the order prepare wrote the placeholders.
        int index = 0;
        for (int i = first; i < first + rows; ++i) {
            const QVariantList values = rowValues(i);
            Q_ASSERT(values.size() == columns.size());
            for (const QVariant &value : values)
                q.bindValue(index++, value);
        }
        if (!q.exec())
            throw DbError(q.lastError().text());
    }
    transaction.commit();
}
