/*
 * Drives the shell's login dialog and main window against a scratch database, checking captions,
 * sign-in and refusal, online flags, message alerts, permission gating, the status bar and MDI
 * child windows. Every test builds a Fixture, which resets the process-wide globals and opens the
 * scratch database on the data module's connection. Tests that need a signed-in user call logIn
 * before constructing TMainForm, and the later checks read the globals that the login filled.
 * Message boxes are not shown; RecordingMessages captures each one as a "kind: text" string in
 * boxes.shown, which the tests compare exactly.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "shell/ConnectionStore.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"
#include "shell/Permissions.h"
#include "shell/SecretStore.h"
#include "shell/TDM.h"
#include "shell/TMainForm.h"
#include "shell/TPOSLoginForm.h"
#include "shell/WindowCatalog.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Per-test environment. Member order matters: dir and secrets are declared before store, which
// takes a path inside dir and a reference to secrets, so they are built first and destroyed after
// it. The INI file lives in the temporary directory, which is removed when the fixture ends.
struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    QTemporaryDir dir;
    NoSecretStore secrets;
    ConnectionStore store{std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirevo.conf")), QSettings::IniFormat),
                          secrets};

    Fixture()
    {
        // Starts every test with no signed-in user, whatever an earlier test left behind in the
        // shared globals.
        globals() = Globals();
        scratch.open(dm.POSADOConn);
    }
    // Clears the globals again so a login made here cannot leak into the next test.
    ~Fixture() { globals() = Globals(); }

    // Inserts a row directly, storing hashPassword(password) rather than the plain text so that
    // login has to verify it through the hash. An empty scope is bound as an empty string.
    void addEmployee(const QString &name, const QString &password, const QString &role, const QString &scope = QString())
    {
        Query(dm.POSADOConn, QStringLiteral("INSERT INTO Employees (E_NAME, E_PASSWORD, E_POPEDOM, E_P_SCOPE) "
                                            "VALUES (:n, :p, :r, :s)"))
            .bind(QStringLiteral(":n"), name)
            .bind(QStringLiteral(":p"), hashPassword(password))
            .bind(QStringLiteral(":r"), role)
            .bind(QStringLiteral(":s"), scope)
            .exec();
    }

    // Returns the first column of the first row, so it fits single-value queries such as COUNT(*).
    qint64 count(const QString &sql)
    {
        Query q(dm.POSADOConn, sql);
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    }
};

// Lists the permission-gated menu items that are enabled, in permissionItems() order, so the
// result can be compared as one list.
QStringList enabledGatedItems(const TMainForm &form)
{
    QStringList enabled;
    for (const PermissionItem &item : permissionItems())
        if (form.action(item.menuItem)->isEnabled())
            enabled << item.menuItem;
    return enabled;
}

} // namespace

class TestShellWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLoginCreatesAdministratorInOnePress();
    void wrongPasswordIsRefusedSlowly();
    void closeLeavesNobodySignedIn();
    void loginShowsAlertsOverTheDialog();
    void menusAndToolBarAsTheClerkKnowsThem();
    void gatingLeavesOnlyGrantedItems();
    void statusBarCountsUsersOnline();
    void refreshShowsAlerts();
    void closingMarksOffline();
    void tabSetSitsOverTheStatusBar();
    void childOpensOnceAndClosingRemovesItsTab();
};

void TestShellWindows::firstLoginCreatesAdministratorInOnePress()
{
    Fixture f;
    TPOSLoginForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    QCOMPARE(form.RzGroupBox1->title(), QStringLiteral("系统身份校验"));
    QCOMPARE(form.E_Password->echoMode(), QLineEdit::Password);
    form.show();
    // Sign-in with an empty password, pressing Return in the user field instead of clicking a
    // button. The test expects this first login to create the administrator in that one step, with
    // id "1" and the administrator role.
    QTest::keyClicks(form.E_UserID, QStringLiteral("ADMINISTRATOR"));
    QTest::keyClick(form.E_UserID, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(globals().currentUserId, QStringLiteral("1"));
    QCOMPARE(globals().currentUserName, QStringLiteral("ADMINISTRATOR"));
    QCOMPARE(globals().currentUserRole, QStringLiteral("管理员"));
    // The online row is matched by the lowercase name even though the name was typed in upper
    // case.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_ONLINE=1 AND E_NAME='administrator'")), 1);
}

void TestShellWindows::wrongPasswordIsRefusedSlowly()
{
    Fixture f;
    f.addEmployee(QStringLiteral("clerk"), QStringLiteral("Secret"), QStringLiteral("录入员"));
    TPOSLoginForm form;
    form.show();
    form.E_UserID->setText(QStringLiteral("clerk"));
    // The password differs from the stored one only in letter case, so the check must be
    // case-sensitive for this login to be refused.
    form.E_Password->setText(QStringLiteral("secret"));
    QElapsedTimer timer;
    timer.start();
    form.SpeedButton1->click();
    // The refusal must take at least 900 ms, which the timer measures around a synchronous click.
    QVERIFY(timer.elapsed() >= 900);
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 你输入的用户和密码有错误，请重新输入！")}));
    QVERIFY(form.isVisible());
    QVERIFY(globals().currentUserId.isEmpty());

    // The same dialog stays usable after a refusal: the corrected password is accepted without
    // reopening it.
    form.E_Password->setText(QStringLiteral("Secret"));
    form.SpeedButton1->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(globals().currentUserRole, QStringLiteral("录入员"));
}

void TestShellWindows::closeLeavesNobodySignedIn()
{
    Fixture f;
    TPOSLoginForm form;
    form.show();
    // Both the close button and Escape must reject the dialog and leave the globals with no user.
    form.SpeedButton2->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(globals().currentUserId.isEmpty());
    TPOSLoginForm again;
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    QCOMPARE(again.result(), int(QDialog::Rejected));
}

void TestShellWindows::loginShowsAlertsOverTheDialog()
{
    Fixture f;
    f.addEmployee(QStringLiteral("clerk"), QString(), QStringLiteral("录入员"));
    for (int i = 0; i < 3; ++i)
        Query(f.dm.POSADOConn, QStringLiteral("INSERT INTO Message (MS_ACCEPT_MAN, MS_STATE) VALUES (1, 0)")).exec();
    TPOSLoginForm form;
    form.show();
    form.E_UserID->setText(QStringLiteral("clerk"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: \n\n你有3条新消息")}));
}

void TestShellWindows::menusAndToolBarAsTheClerkKnowsThem()
{
    Fixture f;
    TMainForm form(f.store);
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统--https://mirevo.example.com"));
    const struct
    {
        const char *name;
        const char *caption;
    } items[] = {
        {"SYSLOG", "系统日志管理"}, {"SYSDBCONFG", "配置数据库"}, {"Popedom", "权限分配"},   {"Emp", "人员信息"},
        {"Product", "产品信息"},    {"ACCOUNT", "帐簿明细"},     {"FINANCE", "帐款明细"},     {"Payout", "费用支出"},
        {"PGAIN", "产品分析"},      {"EGRADE", "业务分析"},      {"TOTALGAIN", "总利润分析"}, {"ORDERTILE", "按标题"},
        {"ORDERCASCADE", "按顺序"}, {"ORDERICONS", "按图标"},    {"ABOUT", "关于本系统"},     {"SHELP", "系统帮助"},
        {"ToolButton2", "约定结款"}, {"ToolButton7", "个人助理"}, {"SetPass", "设置密码"},     {"ToolButton1", "系统刷新"},
        {"ToolButton3", "系统帮助"}, {"ToolButton9", "退出系统"},
    };
    for (const auto &item : items) {
        QAction *a = form.action(QString::fromLatin1(item.name));
        QVERIFY2(a, item.name);
        QCOMPARE(a->text(), QString::fromUtf8(item.caption));
    }
    QStringList toolbar;
    for (QAction *a : form.ToolBar1->actions())
        if (!a->isSeparator())
            toolbar << a->objectName();
    // Separators are skipped, so only the order of the named tool actions is compared.
    QCOMPARE(toolbar.join(QLatin1Char(' ')), QStringLiteral("ToolButton2 ToolButton7 SetPass ToolButton1 ToolButton3 ToolButton9"));
    // A function whose window is not built yet cannot be chosen.
    for (const ChildWindowKind &kind : childWindowKinds())
        QCOMPARE(form.action(kind.menuItem)->isEnabled(), bool(kind.create));
}

void TestShellWindows::gatingLeavesOnlyGrantedItems()
{
    Fixture f;
    // With this scope, only the two items compared below may stay enabled.
    f.addEmployee(QStringLiteral("clerk"), QString(), QStringLiteral("录入员"), QStringLiteral("A01C03"));
    QVERIFY(logIn(f.dm.POSADOConn, QStringLiteral("clerk"), QString()));
    TMainForm form(f.store);
    // As if every window were built: gating alone decides.
    for (const PermissionItem &item : permissionItems())
        form.action(item.menuItem)->setEnabled(true);
    form.checkPopedom();
    QCOMPARE(enabledGatedItems(form), QStringList({QStringLiteral("SYSLOG"), QStringLiteral("Payout")}));
    // These actions are not in the permission list, so checkPopedom must leave them enabled.
    for (const char *free : {"ORDERTILE", "ORDERCASCADE", "ORDERICONS", "ToolButton1", "ToolButton9"})
        QVERIFY2(form.action(QString::fromLatin1(free))->isEnabled(), free);
}

void TestShellWindows::statusBarCountsUsersOnline()
{
    Fixture f;
    f.addEmployee(QStringLiteral("a"), QString(), QStringLiteral("录入员"));
    f.addEmployee(QStringLiteral("b"), QString(), QStringLiteral("录入员"));
    // Another client has signed in as b.
    Database other;
    // A second connection to the same scratch database stands for another client. logIn overwrites
    // the globals, so client B's globals are saved before this process signs in as A.
    other.open(f.scratch.params());
    QVERIFY(logIn(other, QStringLiteral("b"), QString()));
    const Globals clientB = globals();
    // The name is typed as "A" although the employee is "a". The status bar then shows the name as
    // typed.
    QVERIFY(logIn(f.dm.POSADOConn, QStringLiteral("A"), QString()));
    TMainForm form(f.store);
    form.getView();
    QCOMPARE(form.StatusPanels[0]->text(), QStringLiteral("当前用户名：A"));
    QCOMPARE(form.StatusPanels[1]->text(), globals().versionText);
    QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("当前服务器连接数量：2"));
    QCOMPARE(form.StatusPanels[3]->text(), QString());

    // The other client closes its main window.
    const Globals clientA = globals();
    // markOffline acts for whoever the globals name, so B's globals are swapped in around the call
    // and A's are put back afterwards.
    globals() = clientB;
    markOffline(other);
    globals() = clientA;
    // Triggering the refresh action re-reads the online count, which drops from 2 to 1.
    form.action(QStringLiteral("ToolButton1"))->trigger();
    QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("当前服务器连接数量：1"));
}

void TestShellWindows::refreshShowsAlerts()
{
    Fixture f;
    QVERIFY(logIn(f.dm.POSADOConn, QStringLiteral("administrator"), QString()));
    TMainForm form(f.store);
    // A refresh with no unread messages must show no box at all; only the message inserted
    // afterwards produces one.
    form.ToolButton1Click();
    QVERIFY(f.boxes.shown.isEmpty());
    Query(f.dm.POSADOConn, QStringLiteral("INSERT INTO Message (MS_ACCEPT_MAN, MS_STATE) VALUES (1, 0)")).exec();
    form.ToolButton1Click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: \n\n你有1条新消息")}));
}

void TestShellWindows::closingMarksOffline()
{
    Fixture f;
    QVERIFY(logIn(f.dm.POSADOConn, QStringLiteral("administrator"), QString()));
    // Built on the heap with WA_DeleteOnClose because the exit action closes the window, and the
    // window then deletes itself. The test then checks that no employee is left online.
    auto *form = new TMainForm(f.store);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->action(QStringLiteral("ToolButton9"))->trigger();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_ONLINE=1")), 0);
}

void TestShellWindows::tabSetSitsOverTheStatusBar()
{
    Fixture f;
    TMainForm form(f.store);
    form.resize(1200, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A second resize after the window is exposed makes the form lay out the tab set again.
    // QTRY_COMPARE waits for that move, which happens in the event loop.
    form.resize(1280, 760);
    QTRY_COMPARE(form.TabSet1->geometry().left(), 603);
    QCOMPARE(form.TabSet1->width(), form.width() - 700);
    QCOMPARE(form.TabSet1->geometry().top(), form.StatusBar1->geometry().top() + 2);
    QCOMPARE(form.StatusBar1->height(), 28);
    QCOMPARE(form.StatusPanels[0]->width(), 180);
    QCOMPARE(form.StatusPanels[2]->width(), 200);
}

void TestShellWindows::childOpensOnceAndClosingRemovesItsTab()
{
    Fixture f;
    QVERIFY(logIn(f.dm.POSADOConn, QStringLiteral("administrator"), QString()));
    TMainForm form(f.store);
    form.show();
    QAction *emp = form.action(QStringLiteral("Emp"));
    QVERIFY(emp->isEnabled());
    emp->trigger();
    QWidget *first = form.child(11);
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("HumanForm"));
    QVERIFY(first->parentWidget()->isMaximized());
    // Triggering again must return the same window instead of opening a second one. Each trigger
    // still writes a log row, hence the count of 2.
    emp->trigger();
    QCOMPARE(form.child(11), first);
    QCOMPARE(form.MdiArea->subWindowList().size(), 1);
    QCOMPARE(form.TabSet1->count(), 1);
    QCOMPARE(form.TabSet1->tabText(0), QStringLiteral("人员信息"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='登陆人员信息查看'")), 2);

    first->close();
    // Closing is handled in the event loop, so the tab and the subwindow disappear only after
    // events run. QTRY_COMPARE polls for that.
    QTRY_COMPARE(form.TabSet1->count(), 0);
    QTRY_COMPARE(form.MdiArea->subWindowList().size(), 0);
    QVERIFY(!form.child(11));
    // Once the window is gone, the action opens a new one and adds a tab again.
    emp->trigger();
    QVERIFY(form.child(11));
    QCOMPARE(form.TabSet1->count(), 1);
}

QTEST_MAIN(TestShellWindows)
#include "tst_shell_windows.moc"
