/*
 * Makes a throwaway test database on the engine that the environment chooses, and removes it
 * afterwards. The constructor picks a name unique to this process and instance. It then either
 * creates an SQLite file inside the object's own temporary folder or issues CREATE DATABASE over a
 * separate admin connection to the server's postgres database. The destructor drops the server
 * database. setting() and exists() describe the same database from the outside. The free helpers
 * restart the server or end one connection's session from another connection.
 */
#include "ScratchDatabase.h"

#include "data/DbError.h"
#include "data/Query.h"
#include "data/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDriver>

#include <cstdlib>

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

ConnectionParams serverParams(const QString &database)
{
    ConnectionParams p;
    p.engine = Engine::PostgreSQL;
    p.host = env("MIREVO_TEST_PG_HOST");
    p.port = env("MIREVO_TEST_PG_PORT").toInt();
    p.user = env("MIREVO_TEST_PG_USER");
    p.database = database;
    // A missing or non-numeric port also counts as absent, because toInt gives 0 when it fails.
    // Any gap aborts the whole run instead of quietly falling back.
    if (p.host.isEmpty() || p.port == 0 || p.user.isEmpty())
        qFatal("MIREVO_TEST_ENGINE=postgres needs MIREVO_TEST_PG_HOST, MIREVO_TEST_PG_PORT and "
               "MIREVO_TEST_PG_USER (scripts/test sets them)");
    return p;
}

void onServer(const QString &sql)
{
    // The admin connection exists only for this one statement and closes when it goes out of
    // scope.
    Database admin;
    admin.open(serverParams(QStringLiteral("postgres")));
    Query(admin, sql).exec();
}

} // namespace

Engine testEngine()
{
    const QString name = env("MIREVO_TEST_ENGINE");
    if (name == QLatin1String("postgres"))
        return Engine::PostgreSQL;
    if (name.isEmpty() || name == QLatin1String("sqlite"))
        return Engine::SQLite;
    // qFatal does not return, so any other value of the variable ends the test run here.
    qFatal("MIREVO_TEST_ENGINE must be sqlite or postgres");
}

QString testEngineName()
{
    return testEngine() == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

ScratchDatabase::ScratchDatabase(bool created)
{
    // The counter is static and atomic, so every instance in the process gets its own suffix, even
    // across threads. For example, pid 4120 gives names ending in _4120_0, then _4120_1.
    static QAtomicInt counter;
    const QString name = QStringLiteral("mirevo_t_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter.fetchAndAddRelaxed(1));
    if (testEngine() == Engine::SQLite) {
        m_params.engine = Engine::SQLite;
        m_params.filePath = m_dir.filePath(name + QStringLiteral(".db"));
        if (created) {
            Database db;
            // Opening with file creation leaves the empty file in place once this block's
            // connection closes, so exists() is true from then on.
            db.open(m_params, /*createFile=*/true);
        }
        // SQLite needs no further cleanup: the file lives in m_dir, and QTemporaryDir removes that
        // folder when the object is destroyed.
        return;
    }
    m_params = serverParams(name);
    if (created)
        onServer(QStringLiteral("CREATE DATABASE %1").arg(name));
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_params.engine == Engine::PostgreSQL) {
        try {
            // WITH (FORCE) ends any sessions still connected to the database, so the drop does not
            // fail because of them.
            onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database));
        } catch (const DbError &e) {
            // Failures are only warned about, because a destructor must not throw.
            qWarning("could not drop %s: %s", qPrintable(m_params.database), qPrintable(e.driverMessage()));
        }
    }
}

ConnectionSetting ScratchDatabase::setting() const
{
    ConnectionSetting s;
    s.engine = m_params.engine;
    if (m_params.engine == Engine::SQLite) {
        const QFileInfo file(m_params.filePath);
        // Splits the path into folder and file name. For example, /tmp/abc/x.db gives server
        // /tmp/abc and database x.db.
        s.server = file.absolutePath();
        s.database = file.fileName();
    } else {
        s.server = QStringLiteral("%1:%2").arg(m_params.host).arg(m_params.port);
        s.database = m_params.database;
        s.user = m_params.user;
        s.password = m_params.password;
    }
    return s;
}

bool ScratchDatabase::exists() const
{
    // SQLite needs no connection; the file either exists or it does not.
    if (m_params.engine == Engine::SQLite)
        return QFileInfo::exists(m_params.filePath);
    Database admin;
    admin.open(serverParams(QStringLiteral("postgres")));
    Query q(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    q.bind(QStringLiteral(":name"), m_params.database).exec();
    // True exactly when the catalogue query returned a row for this name.
    return q.next();
}

void ScratchDatabase::open(Database &db, bool withSchema) const
{
    db.open(m_params);
    if (withSchema)
        Schema::create(db);
}

// Runs the configured script with no arguments. Only exit status 0 counts as success; a script
// that cannot start or that crashes also gives false.
bool restartTestServer()
{
    const QString script = env("MIREVO_TEST_PG_RESTART");
    if (script.isEmpty())
        return false;
    return QProcess::execute(script, {}) == 0;
}

void terminateSession(Database &victim)
{
    // The backend pid is read through the victim's own session, before the admin connection ends
    // that session.
    Query pid(victim, QStringLiteral("SELECT pg_backend_pid() AS pid"));
    pid.exec();
    pid.next();
    Database admin;
    admin.open(serverParams(QStringLiteral("postgres")));
    Query(admin, QStringLiteral("SELECT pg_terminate_backend(:pid)")).bind(QStringLiteral(":pid"), pid.integer(QStringLiteral("pid"))).exec();
}
