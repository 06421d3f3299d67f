/*
 * Prepares the program's database before first use. ensureDatabaseExists makes sure the database
 * itself is there, either as an SQLite file or on a server reached through its maintenance
 * database. setUpDatabase then opens it and either creates the schema or upgrades it, depending on
 * the version the schema reports. Both send user-facing messages through progress, and a server
 * name must pass isPlainDatabaseName before CREATE DATABASE, with InvalidDatabaseName carrying the
 * refusal.
 */
#include "shell/DatabaseSetup.h"

#include "shell/ConnectionSetting.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "shell/PrivateFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>

namespace {

// PostgreSQL's counterpart of the server's master database.
const QString MaintenanceDatabase = QStringLiteral("postgres");

// True when the database had to be created.
bool ensureDatabaseExists(const ConnectionSetting &setting, const std::function<void(const QString &)> &progress)
{
    const ConnectionParams params = setting.params();
    if (params.engine == Engine::SQLite) {
        // Existence is read before the next call, because that call creates the file empty when it
        // is missing; checked afterwards it would always be true.
        const bool exists = QFileInfo::exists(params.filePath);
        if (!exists)
            progress(QStringLiteral("正在创建数据库，请稍候..."));
        makeEmbeddedDatabasePrivate(params.filePath);
        Database db;
        db.open(params, /*createFile=*/true);
        return !exists;
    }

    ConnectionParams maintenance = params;
    maintenance.database = MaintenanceDatabase;
    Database server;
    // The maintenance database can be opened even while the target database is missing, so the
    // lookup and the CREATE run there.
    server.open(maintenance);
    Query exists(server, QStringLiteral("SELECT datname FROM pg_database WHERE datname = :name"));
    exists.bind(QStringLiteral(":name"), setting.database).exec();
    // An existing database returns here, before the name check, so a database that already exists
    // is used whatever its name.
    if (exists.next())
        return false;
    if (!isPlainDatabaseName(setting.database))
        throw InvalidDatabaseName(setting.database);
    progress(QStringLiteral("正在创建数据库，请稍候..."));
    // CREATE DATABASE takes no parameters: the name goes in as a quoted identifier.
    const QString name = server.handle().driver()->escapeIdentifier(setting.database, QSqlDriver::TableName);
    Query(server, QStringLiteral("CREATE DATABASE %1").arg(name)).exec();
    return true;
}

} // namespace

bool isPlainDatabaseName(const QString &name)
{
    // Built once; anchoredPattern forces a match of the whole name, and one leading character plus
    // up to 62 more gives the 63-character limit. For example, "shop_1" matches and "9shop" does
    // not.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}")));
    return plain.match(name).hasMatch();
}

InvalidDatabaseName::InvalidDatabaseName(const QString &name)
    : DbError(QStringLiteral("不能创建名为“%1”的数据库：数据库名称只能由英文字母、数字和下划线组成，"
                             "不能以数字开头，最长63个字符。")
                  .arg(name))
{
}

void setUpDatabase(const ConnectionSetting &setting, const std::function<void(const QString &)> &progress)
{
    progress(QStringLiteral("正在尝试连接数据库服务器，请稍候..."));
    // A blank or all-space name is refused before anything is opened or created.
    if (setting.database.trimmed().isEmpty())
        throw DbError(QStringLiteral("no database name given"));
    if (ensureDatabaseExists(setting, progress))
        progress(QStringLiteral("数据库创建成功，请稍候..."));

    Database db;
    db.open(setting.params());
    // Version 0 is taken to mean the tables are absent, so they are created; any other version is
    // brought up to date in place.
    if (Schema::version(db) == 0) {
        Schema::create(db);
        progress(QStringLiteral("数据表创建成功，请稍候..."));
        progress(QStringLiteral("数据初始化成功，谢谢使用本软件"));
    } else {
        Schema::upgrade(db);
    }
}
