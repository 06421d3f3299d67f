#include "data/Database.h"

#include "data/DbError.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("mirevo-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Database::Database() : m_name(nextConnectionName()) {}

Database::~Database()
{
    close();
}

void Database::open(const ConnectionParams &params, bool createFile)
{
    close();
    m_params = params;
    m_configured = true;
    m_dialect = Dialect(params.engine);
    connect(createFile);
}

void Database::connect(bool createFile)
{
    if (m_params.engine == Engine::SQLite) {
        const QFileInfo file(m_params.filePath);
        if (m_params.filePath.isEmpty())
            throw DbError(QStringLiteral("no database file given"));
        // Opening would create a missing file, empty, and the program would
        // then find a database without tables.
        if (!createFile && !file.exists())
            throw DbError(QStringLiteral("unable to open database file: %1").arg(m_params.filePath));
        if (createFile && !QDir().mkpath(file.absolutePath()))
            throw DbError(QStringLiteral("unable to create the folder %1").arg(file.absolutePath()));
    }
    openHandle();
}

void Database::openHandle()
{
    // The previous session's statements ended with it. They are dropped once
    // its driver is gone: on a dead connection they would try to free
    // themselves and complain.
    StatementCache previousSession = std::exchange(m_statements, StatementCache());
    if (QSqlDatabase::contains(m_name)) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_db = QSqlDatabase::addDatabase(driverName(m_params.engine), m_name);
    if (!m_db.isValid())
        throw DbError(QStringLiteral("the Qt SQL driver %1 is not installed").arg(driverName(m_params.engine)));
    if (m_params.engine == Engine::SQLite) {
        m_db.setDatabaseName(m_params.filePath);
    } else {
        m_db.setHostName(m_params.host);
        if (m_params.port > 0)
            m_db.setPort(m_params.port);
        m_db.setDatabaseName(m_params.database);
        m_db.setUserName(m_params.user);
        m_db.setPassword(m_params.password);
    }
    m_db.setConnectOptions(m_dialect.connectOptions());
    // Exact numerics arrive as text and are read by Money without rounding.
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_db.open()) {
        const QString message = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(message);
    }
    for (const QString &sql : m_dialect.sessionSetup()) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throw DbError(q.lastError().text());
    }
    m_transactionDepth = 0;
    m_transactionDoomed = false;
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    // The session's end frees its statements on the server; dropped after
    // the driver, they do not free them one by one.
    StatementCache ended = std::exchange(m_statements, StatementCache());
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool Database::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void Database::ensureAlive()
{
    // The driver marks the connection closed once the server has dropped it.
    if (isOpen())
        return;
    if (!m_configured)
        throw DbError(QStringLiteral("the database is not open"));
    connect(false);
}
