/*
 * Builds parameterized INSERT and UPDATE statements from an ordered list of column and value
 * pairs, binding each value under a placeholder named after its column. insertRow hands the new
 * key back from execInsert. updateLoadedRow writes only where both the key and ROW_VERSION still
 * match what the editor loaded, moves the version on in the same statement, and throws
 * StaleRowError when no row matched. Both pass every value through stored() first.
 */
#include "data/StoredRow.h"

#include "data/Query.h"

#include <QStringList>

namespace {

// An empty entry is stored as the empty text, not as NULL.
QVariant stored(const QVariant &value)
{
    // Only a null QString is replaced, so an empty but non-null string and every non-string value
    // pass through unchanged.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

} // namespace

StaleRowError::StaleRowError()
    : DbError(QStringLiteral("这条记录在您打开之后已被其他用户修改或删除，您的修改没有保存。\n"
                             "您输入的内容仍在窗口中；请关闭窗口，重新打开这条记录后再修改。"))
{
}

qint64 insertRow(Database &db, const RowTable &table, const ColumnValues &values)
{
    QStringList names, placeholders;
    for (const auto &[column, value] : values) {
        names << column;
        // Example: values {NAME, QTY} give "INSERT INTO T (NAME, QTY) VALUES (:NAME, :QTY)"; a
        // column listed twice would repeat a placeholder.
        placeholders << QLatin1Char(':') + column;
    }
    Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table.table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    for (const auto &[column, value] : values)
        q.bind(QLatin1Char(':') + column, stored(value));
    return q.execInsert(table.key);
}

LoadedRow updateLoadedRow(Database &db, const RowTable &table, const LoadedRow &row, const ColumnValues &values)
{
    const QString version = rowVersionColumn();
    QStringList assignments;
    for (const auto &[column, value] : values)
        assignments << column + QStringLiteral("=:") + column;
    // Raising the version in the same UPDATE means a second editor still holding the old version
    // matches no row.
    assignments << QStringLiteral("%1=%1+1").arg(version);
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:row_id AND %4=:row_version")
                      .arg(table.table, assignments.join(QStringLiteral(", ")), table.key, version);
    // On soft-delete tables a row marked deleted no longer matches, so saving it counts as stale.
    if (!table.exist.isEmpty())
        sql += QStringLiteral(" AND %1=0").arg(table.exist);
    Query q(db, sql);
    for (const auto &[column, value] : values)
        q.bind(QLatin1Char(':') + column, stored(value));
    q.bind(QStringLiteral(":row_id"), row.id).bind(QStringLiteral(":row_version"), row.version).exec();
    // Example: the editor loaded version 3 while another client has saved version 4;
    // "ROW_VERSION=3" matches nothing, so nothing is written.
    if (q.rowsAffected() != 1)
        throw StaleRowError();
    // The caller keeps this for its next save: {7, 3} becomes {7, 4}.
    return {row.id, row.version + 1};
}
