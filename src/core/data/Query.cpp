#include "data/Query.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Money.h"
#include "data/StatementCache.h"

#include <QSqlError>
#include <QSqlRecord>

Query::Query(Database &db, QString sql) : m_db(db), m_sql(std::move(sql)) {}

Query::~Query()
{
    releaseStatement();
}

void Query::releaseStatement()
{
    if (!m_statement)
        return;
    StatementCache::release(*m_statement);
    m_statement.reset();
}

Query &Query::bind(const QString &placeholder, const QVariant &value)
{
    // An amount handed over in a QVariant is still money, stored as the engine stores it.
    if (value.metaType() == QMetaType::fromType<Money>())
        m_bindings.append({placeholder, m_db.dialect().moneyToDb(value.value<Money>())});
    else
        m_bindings.append({placeholder, value});
    return *this;
}

Query &Query::bind(const QString &placeholder, const QString &value)
{
    // Qt binds a null QString as SQL NULL; an empty entry is an empty text.
    return bind(placeholder, QVariant(value.isNull() ? QStringLiteral("") : value));
}

Query &Query::bind(const QString &placeholder, const QDateTime &value)
{
    return bind(placeholder, Dialect::toDb(value));
}

Query &Query::bind(const QString &placeholder, const Money &value)
{
    return bind(placeholder, m_db.dialect().moneyToDb(value));
}

Query &Query::bind(const QString &placeholder, const QByteArray &blob)
{
    return bind(placeholder, QVariant(blob));
}

Query &Query::bindNull(const QString &placeholder)
{
    return bind(placeholder, QVariant());
}

void Query::run(const QString &sql)
{
    releaseStatement();
    m_record = QSqlRecord();
    m_rowsAffected = -1;
    if (!m_db.inTransaction())
        m_db.ensureAlive();
    m_db.countStatement();
    bool ok = false;
    if (m_bindings.isEmpty()) {
        // A statement without values runs as it is: PostgreSQL cannot prepare DDL.
        m_statement = std::make_shared<PreparedStatement>();
        m_statement->query = QSqlQuery(m_db.handle());
        m_statement->query.setForwardOnly(true);
        ok = m_statement->query.exec(sql);
    } else {
        m_statement = m_db.statements().acquire(m_db.handle(), sql);
        QSqlQuery &q = m_statement->query;
        if (!m_statement->prepared)
            m_statement->prepared = q.prepare(sql);
        if (m_statement->prepared) {
            // A placeholder this Query leaves unbound is NULL, as on a fresh
            // statement, not the value of the previous run. (By name: binding
            // by position would upset the driver's map of a name used twice.)
            for (const QString &placeholder : std::as_const(m_statement->boundPlaceholders))
                q.bindValue(placeholder, QVariant());
            m_statement->boundPlaceholders.clear();
            for (const auto &[placeholder, value] : std::as_const(m_bindings)) {
                q.bindValue(placeholder, value);
                m_statement->boundPlaceholders.append(placeholder);
            }
            ok = q.exec();
        }
    }
    if (!ok) {
        // Not kept: the failure may be a connection the server dropped, which
        // libpq notices only on its next read. Freeing the statement when this
        // Query ends is such a read, so the next action reconnects.
        if (!m_bindings.isEmpty())
            m_db.statements().forget(sql, m_statement);
        throw DbError(m_statement->query.lastError().text());
    }
    m_record = m_statement->query.record();
    // Taken now: SQLite counts the changes of the connection's last statement.
    m_rowsAffected = m_statement->query.numRowsAffected();
}

Query &Query::exec()
{
    run(m_sql);
    return *this;
}

bool Query::next()
{
    if (!m_statement)
        return false;
    QSqlQuery &q = m_statement->query;
    if (q.next())
        return true;
    if (const QSqlError error = q.lastError(); error.isValid())
        throw DbError(error.text());
    return false;
}

qint64 Query::execInsert(const QString &idColumn)
{
    run(m_sql + m_db.dialect().returning(idColumn));
    QSqlQuery &q = m_statement->query;
    if (!q.next())
        throw DbError(QStringLiteral("the insert returned no key"));
    const qint64 id = q.value(0).toLongLong();
    releaseStatement();
    return id;
}

QVariant Query::value(const QString &column) const
{
    const int index = m_record.indexOf(column);
    if (index < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(column));
    return value(index);
}

QVariant Query::value(int index) const
{
    return m_statement ? m_statement->query.value(index) : QVariant();
}

QString Query::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QStringLiteral("") : v.toString();
}

qint64 Query::integer(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0 : v.toLongLong();
}

double Query::real(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

Money Query::money(const QString &column) const
{
    return m_db.dialect().moneyFromDb(value(column));
}

Money Query::lineAmountSum(const QString &column) const
{
    return Dialect::lineAmountSumFromDb(value(column));
}

QDateTime Query::dateTime(const QString &column) const
{
    return Dialect::dateTimeFromDb(value(column));
}

QByteArray Query::bytes(const QString &column) const
{
    return value(column).toByteArray();
}
