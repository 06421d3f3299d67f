#include "data/BatchInsert.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Money.h"

#include <QSqlError>

#include <algorithm>

BatchInsert::BatchInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerStatement(std::max(1, rowsPerStatement)),
      m_full(db.handle()), m_tail(db.handle())
{
    Q_ASSERT(!columns.isEmpty());
    m_values.reserve(qsizetype(m_rowsPerStatement) * m_columns.size());
}

void BatchInsert::collectKeys(const QString &keyColumn)
{
    Q_ASSERT(m_values.isEmpty());
    m_keyColumn = keyColumn;
    // The statements prepared so far return nothing.
    m_full = QSqlQuery(m_db.handle());
    m_tail = QSqlQuery(m_db.handle());
    m_tailRows = 0;
}

BatchInsert &BatchInsert::add(const QVariant &value)
{
    // An amount handed over in a QVariant is still money, stored as the engine stores it.
    if (value.metaType() == QMetaType::fromType<Money>())
        m_values.append(m_db.dialect().moneyToDb(value.value<Money>()));
    else
        m_values.append(value);
    if (m_values.size() == qsizetype(m_rowsPerStatement) * m_columns.size())
        write(m_rowsPerStatement);
    return *this;
}

BatchInsert &BatchInsert::add(const QString &value)
{
    // Qt binds a null QString as SQL NULL; an empty text is an empty text.
    return add(QVariant(value.isNull() ? QStringLiteral("") : value));
}

BatchInsert &BatchInsert::add(const QDateTime &value)
{
    return add(Dialect::toDb(value));
}

BatchInsert &BatchInsert::add(const Money &value)
{
    return add(m_db.dialect().moneyToDb(value));
}

void BatchInsert::flush()
{
    Q_ASSERT(m_values.size() % m_columns.size() == 0);
    if (pendingRows() > 0)
        write(pendingRows());
}

std::vector<qint64> BatchInsert::takeKeys()
{
    std::vector<qint64> keys;
    keys.swap(m_keys);
    return keys;
}

QString BatchInsert::insertText(int rows) const
{
    const QString row =
        QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(QLatin1Char(',')));
    sql += QStringList(rows, row).join(QLatin1Char(','));
    if (!m_keyColumn.isEmpty())
        sql += m_db.dialect().returning(m_keyColumn);
    return sql;
}

QSqlQuery &BatchInsert::statementFor(int rows)
{
    const bool full = rows == m_rowsPerStatement;
    QSqlQuery &q = full ? m_full : m_tail;
    if (q.lastQuery().isEmpty() || (!full && m_tailRows != rows)) {
        q = QSqlQuery(m_db.handle());
        if (!q.prepare(insertText(rows)))
            throw DbError(q.lastError().text());
        if (!full)
            m_tailRows = rows;
    }
    return q;
}

void BatchInsert::write(int rows)
{
    QSqlQuery &q = statementFor(rows);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        q.bindValue(int(i), m_values.at(i));
    m_db.countStatement();
    if (!q.exec())
        throw DbError(q.lastError().text());
    m_values.clear();
    m_rowsWritten += rows;
    collectKeysOf(q, rows);
    refreshStatisticsWhenGrown();
}

void BatchInsert::collectKeysOf(QSqlQuery &q, int rows)
{
    if (m_keyColumn.isEmpty())
        return;
    // The rows of one statement take their keys in the order they are
    // listed, on both engines; only the order RETURNING gives them back in
    // is left open.
    const size_t first = m_keys.size();
    while (q.next())
        m_keys.push_back(q.value(0).toLongLong());
    q.finish();
    if (m_keys.size() - first != size_t(rows))
        throw DbError(QStringLiteral("the insert returned %1 keys for %2 rows").arg(m_keys.size() - first).arg(rows));
    std::sort(m_keys.begin() + qsizetype(first), m_keys.end());
}

void BatchInsert::refreshStatisticsWhenGrown()
{
    // After the first statement, then whenever the rows written have doubled:
    // a handful of times for a million rows.
    if (m_rowsWritten < m_nextStatistics)
        return;
    m_nextStatistics = 2 * m_rowsWritten;
    const QString sql = m_db.dialect().refreshStatistics(m_table);
    if (sql.isEmpty())
        return;
    m_db.countStatement();
    QSqlQuery q(m_db.handle());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}
