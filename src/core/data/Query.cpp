#include "data/Query.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Money.h"

#include <QSqlError>
#include <QSqlRecord>

Query::Query(Database &db, QString sql) : m_db(db), m_sql(std::move(sql)) {}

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
    if (!m_db.inTransaction())
        m_db.ensureAlive();
    m_query = QSqlQuery(m_db.handle());
    m_query.setForwardOnly(true);
    // A statement without values runs as it is: PostgreSQL cannot prepare DDL.
    bool ok = false;
    if (m_bindings.isEmpty()) {
        ok = m_query.exec(sql);
    } else if (m_query.prepare(sql)) {
        for (const auto &[placeholder, value] : std::as_const(m_bindings))
            m_query.bindValue(placeholder, value);
        ok = m_query.exec();
    }
    if (!ok) {
        throw DbError(m_query.lastError().text());
    }
    m_record = m_query.record();
}

Query &Query::exec()
{
    run(m_sql);
    return *this;
}

bool Query::next()
{
    if (m_query.next())
        return true;
    if (const QSqlError error = m_query.lastError(); error.isValid())
        throw DbError(error.text());
    return false;
}

qint64 Query::execInsert(const QString &idColumn)
{
    run(m_sql + m_db.dialect().returning(idColumn));
    if (!m_query.next())
        throw DbError(QStringLiteral("the insert returned no key"));
    const qint64 id = m_query.value(0).toLongLong();
    m_query.finish();
    return id;
}

QVariant Query::value(const QString &column) const
{
    const int index = m_record.indexOf(column);
    if (index < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(column));
    return m_query.value(index);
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
