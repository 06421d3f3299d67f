/*
 * Carries out the connection dialog's confirmation. Required fields are checked first, then the
 * shared connection text is built. On a first start the database is set up, and any failure clears
 * the shared setting. Finally the chosen database is written into the text and the text is saved.
 * retry skips set-up when the fields match the stored text.
 */
#include "shell/ConnectionConfig.h"

#include "shell/ConnectionStore.h"
#include "shell/DatabaseSetup.h"
#include "data/Globals.h"
#include "shell/FailureReport.h"
#include "shell/MessageService.h"

// Set-up defaults to setUpDatabase until setSetUp replaces it.
ConnectionConfig::ConnectionConfig(ConnectionStore &store) : m_store(store), m_setUp(setUpDatabase) {}

QString ConnectionConfig::missingField(const ConnectionSetting &fields)
{
    if (fields.server.isEmpty())
        return QStringLiteral("请输入SQL SERVER服务器地址");
    if (fields.database.isEmpty())
        return QStringLiteral("请输入连接SQL SERVER数据库服务器的数据库名称");
    // The embedded database has no login.
    if (fields.user.isEmpty() && fields.engine != Engine::SQLite)
        return QStringLiteral("请输入连接SQL SERVER数据库服务器的用户名");
    return {};
}

bool ConnectionConfig::confirm(const ConnectionSetting &fields, bool loggedIn,
                               const std::function<void(const QString &)> &progress)
{
    if (const QString missing = missingField(fields); !missing.isEmpty()) {
        messages().information(missing);
        return false;
    }
    Globals &g = globals();
    // Until set-up succeeds, the shared text names master as its catalog; the chosen database is
    // swapped in only afterwards.
    g.connectionSetting = fields.toText(loggedIn ? fields.database : QStringLiteral("master"));
    if (!loggedIn) {
        try {
            m_setUp(fields, progress);
        } catch (const InvalidDatabaseName &e) {
            // A rejected database name shows the driver's own message rather than the general
            // failure box.
            messages().information(e.driverMessage());
            g.connectionSetting.clear();
            return false;
        } catch (...) {
            const FailureReport failure = failureReport(std::current_exception());
            messages().information(QStringLiteral("对不起，在尝试连接数据库服务器或\n创建数据库或数据表过程中出现错误，\n"
                                                  "请与本软件开发人员联系。"),
                                   failure.detail.isEmpty() ? failure.text : failure.detail);
            g.connectionSetting.clear();
            return false;
        }
    }
    // Both paths end with the chosen database in the catalog line. When logged in it is already
    // there.
    g.connectionSetting = withCatalog(g.connectionSetting, fields.database);
    // The store takes the password out of the text before writing it.
    m_store.save(g.connectionSetting);
    return true;
}

bool ConnectionConfig::retry(const ConnectionSetting &fields, const QString &stored,
                             const std::function<void(const QString &)> &progress)
{
    ConnectionSetting before;
    // A stored text that cannot be parsed counts as changed, so the fields go through the full
    // first-start confirmation, set-up included.
    if (!ConnectionSetting::fromText(stored, &before) || fields != before)
        return confirm(fields, false, progress);
    // For unchanged fields the stored text itself becomes the shared setting; nothing is set up or
    // saved.
    globals().connectionSetting = stored;
    return true;
}
