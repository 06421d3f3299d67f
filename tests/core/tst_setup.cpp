/*
 * Tests database setup, connection confirmation and the start-up sequence against a scratch
 * database of the engine under test. Each test builds a Fixture or a ScratchDatabase, drives
 * setUpDatabase, ConnectionConfig::confirm or retry, or runStartup, and then checks the progress
 * texts, the recorded message boxes, the stored setting text, the globals and file permissions.
 * FakeWindows records every window step by name, so a start-up path is checked as one ordered
 * list. The globals are shared by the whole process, so Fixture resets them when it is built and
 * when it is destroyed.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "shell/ConnectionConfig.h"
#include "shell/ConnectionStore.h"
#include "shell/DatabaseSetup.h"
#include "shell/SecretStore.h"
#include "shell/Startup.h"
#include "shell/TDM.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Progress texts, in the order setUpDatabase reports them. Tests compare whole lists, so a changed
// wording or order fails them.
const QString Connecting = QStringLiteral("正在尝试连接数据库服务器，请稍候...");
const QString Creating = QStringLiteral("正在创建数据库，请稍候...");
const QString Created = QStringLiteral("数据库创建成功，请稍候...");
const QString TablesCreated = QStringLiteral("数据表创建成功，请稍候...");
const QString Initialised = QStringLiteral("数据初始化成功，谢谢使用本软件");
// The box confirm shows when setup fails. It includes the "information: " prefix that
// RecordingMessages puts on each information box it records.
const QString SetupFailed = QStringLiteral("information: 对不起，在尝试连接数据库服务器或\n创建数据库或数据表过程中出现错误，\n"
                                           "请与本软件开发人员联系。");
// The box runStartup shows when a stored setting does not open. It has its own wording, distinct
// from SetupFailed.
const QString StartFailed = QStringLiteral("information: 对不起，在创建数据库或数据表过程中出现错误，请与本软件开发人员联系。");

// The company's 19 tables and the stock figure the database keeps.
constexpr qint64 Tables = 20;

// Opens a fresh connection of its own and counts user tables. On SQLite, internal sqlite_ tables
// are left out; on other engines, only the current schema is counted.
qint64 tableCount(const ScratchDatabase &scratch)
{
    Database db;
    db.open(scratch.params());
    Query q(db, db.engine() == Engine::SQLite
                    ? QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")
                    : QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.tables WHERE table_schema = current_schema()"));
    q.exec();
    // COUNT(*) always yields exactly one row, so a single next() lands on it.
    q.next();
    return q.integer(QStringLiteral("n"));
}

// A setting nobody can connect to, on the engine under test.
ConnectionSetting unreachable(const ScratchDatabase &scratch, const QTemporaryDir &dir)
{
    // Starts from the scratch database's own setting, so only the one field below differs from a
    // working setting.
    ConnectionSetting s = scratch.setting();
    if (s.engine == Engine::SQLite) {
        // A folder that cannot be made: a file stands in its path.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        // A plain file named "blocker" now exists, so the folder blocker/sub can never be created
        // beneath it.
        blocker.open(QIODevice::WriteOnly);
        s.server = dir.filePath(QStringLiteral("blocker/sub"));
    } else {
        // A login the test server does not have, so the connection itself is refused.
        s.user = QStringLiteral("no_such_login");
    }
    return s;
}

// Member order matters: dir is built first, so the settings file lands inside it. secrets is built
// before store, which holds a reference to it. Destruction runs in reverse, so store goes first.
struct Fixture
{
    QTemporaryDir dir;
    NoSecretStore secrets;
    // An INI file inside the temporary folder, so no test touches the user's real settings.
    ConnectionStore store{std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirevo.conf")), QSettings::IniFormat),
                          secrets};
    RecordingMessages boxes;

    // Resets the globals on entry and exit, so no test sees a connection setting or user left by
    // another.
    Fixture() { globals() = Globals(); }
    ~Fixture() { globals() = Globals(); }
};

// Stands in for the windows of the start-up; the connection dialog "types"
// the given setting, or closes when there is none.
class FakeWindows : public StartupWindows
{
public:
    // typed is the setting the first connection dialog confirms; std::nullopt means the dialog is
    // closed.
    FakeWindows(ConnectionStore &store, std::optional<ConnectionSetting> typed)
        : m_store(store), m_typed(std::move(typed))
    {
    }
    void createMainWindow() override { steps << QStringLiteral("main window"); }
    // Confirms with the second argument false, which runs the full setup, as at a first start.
    // confirmWhileLoggedInOnlyStores shows that true only stores the setting.
    void runConnectionDialog(const QString &prefill) override
    {
        steps << QStringLiteral("connection dialog");
        prefilled = prefill;
        if (m_typed)
            ConnectionConfig(m_store).confirm(*m_typed, false, [](const QString &) {});
    }
    // Each failed start takes the next action from the front of again. When the list is empty,
    // nothing is confirmed, which counts as closing the dialog.
    void runConnectionDialogAfterFailure(const QString &stored) override
    {
        steps << QStringLiteral("connection dialog again");
        offeredAgain << stored;
        if (!again.isEmpty())
            again.takeFirst()(m_store, stored);
    }
    // With cancelLogin set, no user id or role is written, and runStartup then reports
    // LoginCancelled.
    void runLogin() override
    {
        steps << QStringLiteral("login");
        if (cancelLogin)
            return;
        globals().currentUserId = QStringLiteral("1");
        // The default role is the administrator string that the gating test expects to skip
        // gating.
        globals().currentUserRole = role;
    }
    // Recorded as "gating" so tests can check whether start-up called it.
    void checkPopedom() override { steps << QStringLiteral("gating"); }
    void getView() override { steps << QStringLiteral("status bar"); }
    QStringList steps;
    QString prefilled;
    // What the dialog shows after a failed start, and what the user does
    // there each time: closing it when nothing is left.
    QStringList offeredAgain;
    // Each entry gets the store and the text the dialog offered, and may confirm or retry through
    // them.
    QList<std::function<void(ConnectionStore &, const QString &stored)>> again;
    bool cancelLogin = false;
    QString role = QStringLiteral("管理员");

private:
    // A reference only: the ConnectionStore passed in must outlive this object.
    ConnectionStore &m_store;
    std::optional<ConnectionSetting> m_typed;
};

// 确定 in the dialog after a failed start, the fields as they were shown.
void confirmUnchanged(ConnectionStore &store, const QString &stored)
{
    // Parses the offered text back into fields and retries with them unchanged. A QVERIFY failure
    // here returns from this helper only, but the test is still marked failed.
    ConnectionSetting shown;
    QVERIFY(ConnectionSetting::fromText(stored, &shown));
    QVERIFY(ConnectionConfig(store).retry(shown, stored, [](const QString &) {}));
}

// The rights of owner, group and others, whoever runs the test.
QFile::Permissions permissionsOf(const QString &path)
{
    // The ReadUser, WriteUser and ExeUser bits depend on who runs the test. Masking them out
    // leaves only the owner, group and other bits, which can be compared exactly.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace

// QtTest runs these slots in declaration order. Each _data slot supplies the rows for the slot of
// the same name.
class TestSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsMissingDatabase();
    void completesDatabaseWithoutTables();
    void usesExistingDatabaseUnchanged();
    void unreachableServerThrows();
    void requiredFields_data();
    void requiredFields();
    void confirmStoresTextNamingTheDatabase();
    void confirmFailureStoresNothing();
    void confirmWhileLoggedInOnlyStores();
    void startupAsksWhenNothingStored();
    void startupEndsWhenDialogClosed();
    void startupConnectionFailureKeepsStoredSetting();
    void startupRetriesTheStoredSettingWithoutCreating();
    void startupTakesAChangedSettingAfterFailure();
    void craftedDatabaseNameIsRefused_data();
    void craftedDatabaseNameIsRefused();
    void embeddedDatabaseIsPrivate();
    void settingsFileIsPrivate();
    void startupGoesStraightOnWithStoredSetting();
    void startupAsksForPasswordNotKept();
    void startupGatesEveryRoleButAdministrator_data();
    void startupGatesEveryRoleButAdministrator();
    void startupEndsWhenLoginCancelled();
};

void TestSetup::createsMissingDatabase()
{
    // created=false means the database does not exist yet, so all five progress steps must appear.
    ScratchDatabase scratch(/*created=*/false);
    QStringList progress;
    setUpDatabase(scratch.setting(), [&](const QString &text) { progress << text; });
    QCOMPARE(progress, QStringList({Connecting, Creating, Created, TablesCreated, Initialised}));
    // After setup, the database must exist and hold all Tables tables.
    QVERIFY(scratch.exists());
    QCOMPARE(tableCount(scratch), Tables);
}

void TestSetup::completesDatabaseWithoutTables()
{
    // A database made by an earlier attempt that failed after creating it.
    ScratchDatabase scratch;
    QStringList progress;
    setUpDatabase(scratch.setting(), [&](const QString &text) { progress << text; });
    QCOMPARE(progress, QStringList({Connecting, TablesCreated, Initialised}));
    QCOMPARE(tableCount(scratch), Tables);
}

void TestSetup::usesExistingDatabaseUnchanged()
{
    ScratchDatabase scratch;
    {
        Database db;
        // After scratch.open, the insert into Customers succeeds, so the tables are already there
        // when setUpDatabase runs.
        scratch.open(db);
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('老客户')")).exec();
    }
    QStringList progress;
    setUpDatabase(scratch.setting(), [&](const QString &text) { progress << text; });
    // Only the connecting step appears: setup neither recreates the tables nor seeds them again.
    QCOMPARE(progress, QStringList({Connecting}));
    Database db;
    db.open(scratch.params());
    Query q(db, QStringLiteral("SELECT C_NAME FROM Customers"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("C_NAME")), QStringLiteral("老客户"));
    Query seeds(db, QStringLiteral("SELECT COUNT(*) AS n FROM Credence"));
    seeds.exec();
    seeds.next();
    // The Credence count stays at 3 after a second setup, so the seed rows were not added twice.
    QCOMPARE(seeds.integer(QStringLiteral("n")), 3);
}

void TestSetup::unreachableServerThrows()
{
    QTemporaryDir dir;
    ScratchDatabase scratch(/*created=*/false);
    try {
        // The setting comes from unreachable(), so setup must throw DbError rather than return
        // normally.
        setUpDatabase(unreachable(scratch, dir), [](const QString &) {});
        QFAIL("set up on an unreachable server");
    } catch (const DbError &e) {
        // The error must carry the driver's own message, not just a generic failure.
        QVERIFY(!e.driverMessage().isEmpty());
    }
    // A failed connection must leave nothing behind: no file or folder for SQLite, and no database
    // on a server.
    QVERIFY(!scratch.exists());
}

void TestSetup::requiredFields_data()
{
    // The engine column is stored as int, so the Engine enum needs no registered metatype.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    const int pg = int(Engine::PostgreSQL);
    const int lite = int(Engine::SQLite);
    QTest::newRow("server") << pg << "" << "db" << "u" << "请输入SQL SERVER服务器地址";
    QTest::newRow("database") << pg << "host" << "" << "u" << "请输入连接SQL SERVER数据库服务器的数据库名称";
    QTest::newRow("user") << pg << "host" << "db" << "" << "请输入连接SQL SERVER数据库服务器的用户名";
    // With every field empty, the server message is the one shown, so the server is checked first.
    QTest::newRow("server first") << pg << "" << "" << "" << "请输入SQL SERVER服务器地址";
    // An empty expected message means the setting is complete. For SQLite the user may be empty.
    QTest::newRow("embedded needs no login") << lite << "/tmp" << "x.db" << "" << "";
    // For SQLite the server field holds the folder, and leaving it empty gives the server message.
    QTest::newRow("embedded folder") << lite << "" << "x.db" << "" << "请输入SQL SERVER服务器地址";
}

void TestSetup::requiredFields()
{
    QFETCH(int, engine);
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, message);
    ConnectionSetting s;
    s.engine = Engine(engine);
    s.server = server;
    s.database = database;
    s.user = user;
    // missingField returns the first missing field's message, or an empty string when nothing is
    // missing.
    QCOMPARE(ConnectionConfig::missingField(s), message);

    // Only incomplete settings are also confirmed. The refusal must show exactly one information
    // box and store nothing.
    if (!message.isEmpty()) {
        Fixture f;
        QVERIFY(!ConnectionConfig(f.store).confirm(s, false, [](const QString &) {}));
        QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: ") + message}));
        QCOMPARE(f.store.storedText(), QString());
    }
}

void TestSetup::confirmStoresTextNamingTheDatabase()
{
    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    ConnectionSetting typed = scratch.setting();
    typed.password = QStringLiteral("pw");
    if (typed.engine == Engine::PostgreSQL)
        typed.password.clear(); // the test server trusts its logins
    QStringList progress;
    QVERIFY(ConnectionConfig(f.store).confirm(typed, false, [&](const QString &text) { progress << text; }));
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(progress.last(), Initialised);
    // The globals hold the full text, password included, while the store keeps it without the
    // password.
    QCOMPARE(globals().connectionSetting, typed.toText());
    QCOMPARE(f.store.storedText(), withoutPassword(typed.toText()));
    QCOMPARE(tableCount(scratch), Tables);
}

void TestSetup::confirmFailureStoresNothing()
{
    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    // The failed confirm leaves the globals and the store empty.
    QVERIFY(!ConnectionConfig(f.store).confirm(unreachable(scratch, f.dir), false, [](const QString &) {}));
    QCOMPARE(f.boxes.shown, QStringList({SetupFailed}));
    // The driver's message goes with the box.
    QVERIFY(!f.boxes.details.value(0).isEmpty());
    QCOMPARE(globals().connectionSetting, QString());
    QCOMPARE(f.store.storedText(), QString());

    // Corrected and tried again: it goes through.
    QVERIFY(ConnectionConfig(f.store).confirm(scratch.setting(), false, [](const QString &) {}));
    QCOMPARE(f.store.storedText(), withoutPassword(scratch.setting().toText()));
}

void TestSetup::confirmWhileLoggedInOnlyStores()
{
    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    QStringList progress;
    // With true, confirm only stores the setting: no progress is reported and no database is
    // created.
    QVERIFY(ConnectionConfig(f.store).confirm(scratch.setting(), true, [&](const QString &text) { progress << text; }));
    QVERIFY(progress.isEmpty());
    QVERIFY(!scratch.exists());
    QCOMPARE(f.store.storedText(), withoutPassword(scratch.setting().toText()));
}

void TestSetup::startupAsksWhenNothingStored()
{
    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    // Nothing is stored yet, so start-up must open the connection dialog, which confirms scratch's
    // setting.
    FakeWindows windows(f.store, scratch.setting());
    TDM db;
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::Running);
    QCOMPARE(windows.steps, QStringList({QStringLiteral("main window"), QStringLiteral("connection dialog"),
                                         QStringLiteral("login"), QStringLiteral("status bar")}));
    QVERIFY(db.POSADOConn.isOpen());
    // The opened connection carries the current schema version, so setup finished before login.
    QCOMPARE(Schema::version(db.POSADOConn), Schema::CurrentVersion);

    // An empty stored value behaves as none.
    Fixture again;
    // Writes an empty value into the same INI file the second fixture's store uses, after that
    // store was built.
    QSettings(again.dir.filePath(QStringLiteral("mirevo.conf")), QSettings::IniFormat).setValue(QStringLiteral("Vastrel"), QString());
    FakeWindows closing(again.store, std::nullopt);
    TDM other;
    QCOMPARE(runStartup(again.store, closing, other), StartupOutcome::NoSetting);
    QVERIFY(closing.steps.contains(QStringLiteral("connection dialog")));
}

void TestSetup::startupEndsWhenDialogClosed()
{
    Fixture f;
    FakeWindows windows(f.store, std::nullopt);
    TDM db;
    // With nothing stored and the dialog closed, start-up ends before login and never opens the
    // connection.
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::NoSetting);
    QVERIFY(!db.POSADOConn.isOpen());
    QVERIFY(f.boxes.shown.isEmpty());
}

void TestSetup::startupConnectionFailureKeepsStoredSetting()
{
    Fixture f;
    // created=false makes the stored setting name a database that does not exist, so opening it
    // fails.
    ScratchDatabase scratch(/*created=*/false);
    // A stored setting that does not open today (a server that is down).
    const QString stored = scratch.setting().toText();
    f.store.save(stored);
    FakeWindows windows(f.store, std::nullopt);
    TDM db;
    // Start-up does not create the database; it reports the failure and offers the stored text
    // again.
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::ConnectionFailed);
    QCOMPARE(f.boxes.shown, QStringList({StartFailed}));
    QVERIFY(!f.boxes.details.value(0).isEmpty());
    // The dialog offers the stored setting, not the embedded default, and
    // closing it ends the program with the setting still stored.
    QCOMPARE(windows.steps, QStringList({QStringLiteral("main window"), QStringLiteral("connection dialog again")}));
    QCOMPARE(windows.offeredAgain, QStringList({stored}));
    QCOMPARE(globals().connectionSetting, QString());
    QCOMPARE(f.store.storedText(), stored);
    // No database is created at start-up, even though confirm would create one.
    QVERIFY(!scratch.exists());

    // The next start tries the stored setting again before asking anything.
    FakeWindows next(f.store, std::nullopt);
    TDM db2;
    // A second start behaves the same: the stored setting is tried before any first-run dialog.
    QCOMPARE(runStartup(f.store, next, db2), StartupOutcome::ConnectionFailed);
    QCOMPARE(next.steps, QStringList({QStringLiteral("main window"), QStringLiteral("connection dialog again")}));
    QCOMPARE(next.offeredAgain, QStringList({stored}));
}

void TestSetup::startupRetriesTheStoredSettingWithoutCreating()
{
    // Two failure dialogs are queued, and each action is taken from the front of windows.again in
    // turn.
    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    const QString stored = scratch.setting().toText();
    f.store.save(stored);
    FakeWindows windows(f.store, std::nullopt);
    // 确定 while the database is still away: it is tried again, not made anew.
    windows.again << confirmUnchanged;
    // Back again (the server is up): 确定 goes on.
    windows.again << [&scratch](ConnectionStore &store, const QString &offered) {
        QVERIFY(!scratch.exists());
        setUpDatabase(scratch.setting(), [](const QString &) {});
        confirmUnchanged(store, offered);
    };
    TDM db;
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::Running);
    // Login only follows the successful second retry. Each failure adds one "connection dialog
    // again" step and one StartFailed box.
    QCOMPARE(windows.steps, QStringList({QStringLiteral("main window"), QStringLiteral("connection dialog again"),
                                         QStringLiteral("connection dialog again"), QStringLiteral("login"),
                                         QStringLiteral("status bar")}));
    QCOMPARE(windows.offeredAgain, QStringList({stored, stored}));
    QCOMPARE(f.boxes.shown, QStringList({StartFailed, StartFailed}));
    QVERIFY(db.POSADOConn.isOpen());
    // The stored text was never rewritten, so it still includes whatever toText produced, password
    // part included.
    QCOMPARE(globals().connectionSetting, stored);
    QCOMPARE(f.store.storedText(), stored);
}

void TestSetup::startupTakesAChangedSettingAfterFailure()
{
    Fixture f;
    // Two databases that do not exist: the stored setting names gone, and the retry names moved.
    ScratchDatabase gone(/*created=*/false);
    ScratchDatabase moved(/*created=*/false);
    f.store.save(gone.setting().toText());
    FakeWindows windows(f.store, std::nullopt);
    // Other values typed: confirmed as at the first start, which creates
    // the database they name.
    windows.again << [&moved](ConnectionStore &store, const QString &offered) {
        // retry with fields that differ from the offered text creates the database they name.
        QVERIFY(ConnectionConfig(store).retry(moved.setting(), offered, [](const QString &) {}));
    };
    TDM db;
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::Running);
    QVERIFY(moved.exists());
    QVERIFY(!gone.exists());
    // The new setting replaces the old one in the store, without its password.
    QCOMPARE(f.store.storedText(), withoutPassword(moved.setting().toText()));
    QCOMPARE(Schema::version(db.POSADOConn), Schema::CurrentVersion);
}

void TestSetup::craftedDatabaseNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("letters") << QStringLiteral("mirevo") << true;
    QTest::newRow("underscore first") << QStringLiteral("_shop_2024") << true;
    // 63 characters are accepted and 64 refused, so the length rule is tested at its edge.
    QTest::newRow("63 characters") << QString(63, u'a') << true;
    QTest::newRow("64 characters") << QString(64, u'a') << false;
    QTest::newRow("digit first") << QStringLiteral("2024shop") << false;
    QTest::newRow("quote") << QStringLiteral("x\"; DROP DATABASE postgres; --") << false;
    QTest::newRow("blank") << QStringLiteral("my shop") << false;
    QTest::newRow("hyphen") << QStringLiteral("my-shop") << false;
    QTest::newRow("line break") << QStringLiteral("shop\n") << false;
    QTest::newRow("chinese") << QStringLiteral("公司") << false;
    // An empty name is not plain. The live check below skips it, because an empty database field
    // is caught as a missing field first.
    QTest::newRow("empty") << QString() << false;
}

void TestSetup::craftedDatabaseNameIsRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainDatabaseName(name), plain);
    // Only refused, non-empty names on PostgreSQL go on to the server check.
    if (plain || name.isEmpty() || testEngine() != Engine::PostgreSQL)
        return; // the embedded database is a file: its name is no identifier

    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    ConnectionSetting typed = scratch.setting();
    typed.database = name;
    QVERIFY(!ConnectionConfig(f.store).confirm(typed, false, [](const QString &) {}));
    QCOMPARE(f.boxes.shown.size(), 1);
    // The refusal box must quote the name and state which characters are allowed. QVERIFY2 prints
    // the actual text on failure.
    QVERIFY2(f.boxes.shown.first().startsWith(QStringLiteral("information: 不能创建名为“")),
             qPrintable(f.boxes.shown.first()));
    QVERIFY(f.boxes.shown.first().contains(QStringLiteral("只能由英文字母、数字和下划线组成")));
    QCOMPARE(globals().connectionSetting, QString());
    QCOMPARE(f.store.storedText(), QString());
    // Nothing reached the server: the maintenance database is still there.
    Database server;
    // Connects to the maintenance database instead, since the refused database must not exist.
    ConnectionParams postgres = scratch.params();
    postgres.database = QStringLiteral("postgres");
    server.open(postgres);
    Query q(server, QStringLiteral("SELECT COUNT(*) AS n FROM pg_database WHERE datname = :name"));
    // The name is bound as a parameter, so even the quote row is only compared, never run.
    q.bind(QStringLiteral(":name"), name).exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("n")), 0);
}

void TestSetup::embeddedDatabaseIsPrivate()
{
    if (testEngine() != Engine::SQLite)
        QSKIP("a server database is no file of the user's");
    QTemporaryDir dir;
    ConnectionSetting setting;
    setting.engine = Engine::SQLite;
    setting.server = dir.filePath(QStringLiteral("new/data"));
    setting.database = QStringLiteral("shop.db");
    // setUpDatabase creates both missing folders, "new" and "data", as well as the file.
    setUpDatabase(setting, [](const QString &) {});
    const QString file = QDir(setting.server).filePath(setting.database);
    // The new file is readable and writable by its owner only.
    QCOMPARE(permissionsOf(file), QFile::ReadOwner | QFile::WriteOwner);
    // The new folder is open to its owner only.
    QCOMPARE(permissionsOf(setting.server), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A file left readable by everyone (by an earlier version) is narrowed
    // at the next start; the folder the user chose keeps its rights.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The temporary folder was chosen by the user, not created by setup. Its rights are recorded
    // to show start-up leaves them alone.
    const QFile::Permissions chosenFolder = QFileInfo(dir.path()).permissions();
    Fixture f;
    globals().connectionSetting = setting.toText();
    TDM db;
    // DataModuleCreate opens the database named by the global connection setting, and narrows the
    // widened file as it does so.
    db.DataModuleCreate();
    QCOMPARE(permissionsOf(file), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QFileInfo(dir.path()).permissions(), chosenFolder);
    // The journal of a write is as private as the database.
    Query(db.POSADOConn, QStringLiteral("INSERT INTO Credence (CD_NAME) VALUES ('x')")).exec();
    // Checks every file matching shop.db-* that still exists after the insert. If none remain, the
    // loop checks nothing.
    for (const QString &journal : QDir(setting.server).entryList({QStringLiteral("shop.db-*")}))
        QCOMPARE(permissionsOf(QDir(setting.server).filePath(journal)), QFile::ReadOwner | QFile::WriteOwner);
}

void TestSetup::settingsFileIsPrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config/Mirevo"));
    const QString path = folder + QStringLiteral("/mirevo.conf");
    NoSecretStore secrets;
    {
        ConnectionStore store(std::make_unique<QSettings>(path, QSettings::IniFormat), secrets);
        // Saving creates both the missing folders and the file.
        store.save(ConnectionSetting::embeddedDefault().toText());
    }
    // The new settings file is readable and writable by its owner only.
    QCOMPARE(permissionsOf(path), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(permissionsOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Written by an earlier version for everyone to read: narrowed, and kept
    // so when the value is written again.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::ExeOther);
    // Just building a store on the widened file narrows both the file and the folder again.
    ConnectionStore store(std::make_unique<QSettings>(path, QSettings::IniFormat), secrets);
    QCOMPARE(permissionsOf(path), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(permissionsOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Clearing rewrites the file, and the file must stay private afterwards.
    store.clear();
    QCOMPARE(permissionsOf(path), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(store.storedText(), QString());
}

void TestSetup::startupGoesStraightOnWithStoredSetting()
{
    Fixture f;
    ScratchDatabase scratch;
    {
        Database db;
        // Opening once here makes the database ready before the stored setting is used.
        scratch.open(db);
    }
    f.store.save(scratch.setting().toText());
    FakeWindows windows(f.store, std::nullopt);
    TDM db;
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::Running);
    // A stored setting that opens skips every connection dialog.
    QCOMPARE(windows.steps, QStringList({QStringLiteral("main window"), QStringLiteral("login"), QStringLiteral("status bar")}));
    QCOMPARE(globals().connectionSetting, scratch.setting().toText());
}

void TestSetup::startupAsksForPasswordNotKept()
{
    Fixture f;
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db);
    }
    ConnectionSetting withPassword = scratch.setting();
    withPassword.password = QStringLiteral("typed at the last start");
    // No secret store answers: the password was not kept.
    f.store.save(withPassword.toText());
    // The dialog then confirms scratch's setting, which has no password.
    FakeWindows windows(f.store, scratch.setting());
    TDM db;
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::Running);
    // Start-up asks again through the first-run dialog, not the after-failure one.
    QCOMPARE(windows.steps.mid(0, 2), QStringList({QStringLiteral("main window"), QStringLiteral("connection dialog")}));
    // The dialog is prefilled with the stored text minus its password.
    QCOMPARE(windows.prefilled, withoutPassword(withPassword.toText()));
}

void TestSetup::startupGatesEveryRoleButAdministrator_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("gated");
    QTest::newRow("administrator") << QStringLiteral("管理员") << false;
    QTest::newRow("clerk") << QStringLiteral("录入员") << true;
    QTest::newRow("other role") << QStringLiteral("经理") << true;
    // Any role other than the exact administrator string is gated, including an empty one.
    QTest::newRow("empty role") << QString() << true;
}

void TestSetup::startupGatesEveryRoleButAdministrator()
{
    QFETCH(QString, role);
    QFETCH(bool, gated);
    Fixture f;
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db);
    }
    f.store.save(scratch.setting().toText());
    FakeWindows windows(f.store, std::nullopt);
    // The role this run of the login writes into the globals.
    windows.role = role;
    TDM db;
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::Running);
    QCOMPARE(windows.steps.contains(QStringLiteral("gating")), gated);
    // Gating or not, the status bar is still the last step.
    QCOMPARE(windows.steps.last(), QStringLiteral("status bar"));
}

void TestSetup::startupEndsWhenLoginCancelled()
{
    Fixture f;
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db);
    }
    f.store.save(scratch.setting().toText());
    FakeWindows windows(f.store, std::nullopt);
    windows.cancelLogin = true;
    TDM db;
    // With the login cancelled there is no status bar step and no message box.
    QCOMPARE(runStartup(f.store, windows, db), StartupOutcome::LoginCancelled);
    QCOMPARE(windows.steps, QStringList({QStringLiteral("main window"), QStringLiteral("login")}));
    QVERIFY(f.boxes.shown.isEmpty());
}

// Runs the tests with a core application and no GUI. The moc include is needed because TestSetup,
// a Q_OBJECT class, is declared in this file.
QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
