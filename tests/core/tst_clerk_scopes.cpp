/*
 * Checks clerk-scope administration against a scratch database: which employees are listed as
 * clerks, how a stored scope string is parsed into permission codes and written back, and how a
 * saved scope and a changed password take effect at the next login. Employees are inserted
 * straight into the Employees table by addEmployee and read back raw through storedScope, so the
 * tests see exactly what was written. init and cleanup reset the process-wide globals so a login
 * in one test cannot leak into the next.
 */
#include "ScratchDatabase.h"
#include "admin/ClerkScopes.h"
#include "admin/PasswordChange.h"
#include "data/Globals.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"
#include "shell/Permissions.h"

#include <QTest>

using namespace Admin;

namespace {

// Inserts one employee and returns its new E_ID; the password always goes through hashPassword, so
// even an empty password is stored as a hash that logIn checks.
qint64 addEmployee(Database &db, const QString &name, const QString &sex, const QString &role,
                   const QString &scope = QString(), const QString &password = QString())
{
    return Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX, E_POPEDOM, E_P_SCOPE, E_PASSWORD) "
                                    "VALUES (:n, :s, :r, :p, :pw)"))
        .bind(QStringLiteral(":n"), name)
        .bind(QStringLiteral(":s"), sex)
        .bind(QStringLiteral(":r"), role)
        .bind(QStringLiteral(":p"), scope)
        .bind(QStringLiteral(":pw"), hashPassword(password))
        .execInsert(QStringLiteral("E_ID"));
}

// Reads the raw E_P_SCOPE column by id, bypassing readClerkScope, so it also works for employees
// the admin code no longer lists.
QString storedScope(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT E_P_SCOPE FROM Employees WHERE E_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    q.next();
    return q.text(QStringLiteral("E_P_SCOPE"));
}

// The menu items the gating leaves enabled for the user logged in now.
QStringList enabledAtLogin(Database &db)
{
    // Takes the scope of globals().currentUserId, which the tests call after a successful logIn,
    // and keeps the menu item of every permission that scope grants, in permissionItems order.
    const QString scope = getPopedomScope(db, globals().currentUserId);
    QStringList enabled;
    for (const PermissionItem &item : permissionItems())
        if (isGranted(scope, item.code))
            enabled << item.menuItem;
    return enabled;
}

} // namespace

class TestClerkScopes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts and ends with default globals, dropping any user a previous logIn recorded.
    void init() { globals() = Globals(); }
    void cleanup() { globals() = Globals(); }
    void onlyLiveClerksAreListed();
    void scopeRoundTrip_data();
    void scopeRoundTrip();
    void namesakesKeepTheirOwnScopes();
    void savedScopeGatesTheNextLogin();
    void passwordChange_data();
    void passwordChange();
};

void TestClerkScopes::onlyLiveClerksAreListed()
{
    // Adds an administrator, two data-entry clerks (one male, one female), a manager and a third
    // clerk then flagged with E_EXIST=1. Only the two live clerks may appear, grouped by sex with
    // the male group first, and the flagged one can neither be read nor given a new scope: its
    // stored A01 stays.
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addEmployee(db, QStringLiteral("管理"), QStringLiteral("男"), QStringLiteral("管理员"));
    const qint64 a = addEmployee(db, QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("录入员"));
    const qint64 b = addEmployee(db, QStringLiteral("乙"), QStringLiteral("女"), QStringLiteral("录入员"));
    addEmployee(db, QStringLiteral("丙"), QStringLiteral("女"), QStringLiteral("经理"));
    const qint64 gone = addEmployee(db, QStringLiteral("丁"), QStringLiteral("男"), QStringLiteral("录入员"), QStringLiteral("A01"));
    Query(db, QStringLiteral("UPDATE Employees SET E_EXIST=1 WHERE E_ID=:id")).bind(QStringLiteral(":id"), gone).exec();
    const QList<SexGroup> groups = clerksBySex(db);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].members.size(), 1);
    QCOMPARE(groups[0].members[0].id, a);
    QCOMPARE(groups[1].members.size(), 1);
    QCOMPARE(groups[1].members[0].id, b);
    QCOMPARE(readClerkScope(db, gone), QString());
    QVERIFY(!saveScope(db, gone, QStringLiteral("B01")));
    QCOMPARE(storedScope(db, gone), QStringLiteral("A01"));
}

void TestClerkScopes::scopeRoundTrip_data()
{
    // stored is the raw E_P_SCOPE text, shown the codes parsed from it, saved what composeScope
    // writes back. In the second row "D03C01A03C01B01" parses to {A03, B01, C01, D03}, the
    // repeated C01 collapsing in the set, and is written in table order as "A03B01C01D03";
    // separators and other characters are dropped.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("in order") << QStringLiteral("A01C03") << QStringList{"A01", "C03"} << QStringLiteral("A01C03");
    QTest::newRow("out of order and repeated, rewritten in table order")
        << QStringLiteral("D03C01A03C01B01") << QStringList{"A03", "B01", "C01", "D03"} << QStringLiteral("A03B01C01D03");
    QTest::newRow("with separators and noise") << QStringLiteral("x,B02;A02 ") << QStringList{"A02", "B02"}
                                               << QStringLiteral("A02B02");
    QTest::newRow("nothing checked") << QString() << QStringList{} << QString();
}

void TestClerkScopes::scopeRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    QFETCH(QString, saved);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 id = addEmployee(db, QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("录入员"), stored);
    // Comparison goes through a QSet, so order and repeats in shown do not matter here; order is
    // checked only on the saved text.
    const QSet<QString> codes = grantedCodes(readClerkScope(db, id));
    QCOMPARE(codes, QSet<QString>(shown.begin(), shown.end()));
    QVERIFY(saveScope(db, id, composeScope(codes)));
    QCOMPARE(storedScope(db, id), saved);
}

void TestClerkScopes::namesakesKeepTheirOwnScopes()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // Two employees share a name, so saving by id must touch only the second one's row.
    const qint64 first = addEmployee(db, QStringLiteral("同名"), QStringLiteral("男"), QStringLiteral("录入员"), QStringLiteral("A01"));
    const qint64 second = addEmployee(db, QStringLiteral("同名"), QStringLiteral("女"), QStringLiteral("录入员"), QStringLiteral("B02"));
    QCOMPARE(readClerkScope(db, second), QStringLiteral("B02"));
    QVERIFY(saveScope(db, second, composeScope({QStringLiteral("D01")})));
    QCOMPARE(storedScope(db, first), QStringLiteral("A01"));
    QCOMPARE(storedScope(db, second), QStringLiteral("D01"));
}

void TestClerkScopes::savedScopeGatesTheNextLogin()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // The inserted A01B01 is replaced by C01 before logging in with the empty password, so the
    // gating reflects the saved scope; C01 enables only the ACCOUNT item.
    const qint64 clerk = addEmployee(db, QStringLiteral("clerk"), QStringLiteral("男"), QStringLiteral("录入员"),
                                     QStringLiteral("A01B01"));
    QVERIFY(saveScope(db, clerk, composeScope({QStringLiteral("C01")})));
    QVERIFY(logIn(db, QStringLiteral("clerk"), QString()));
    QCOMPARE(enabledAtLogin(db), QStringList{QStringLiteral("ACCOUNT")});

    // An empty composed scope grants nothing, leaving none of the 11 items enabled.
    QVERIFY(saveScope(db, clerk, composeScope({})));
    QVERIFY(logIn(db, QStringLiteral("clerk"), QString()));
    QVERIFY(enabledAtLogin(db).isEmpty());
    QCOMPARE(permissionItems().size(), std::size_t(11));
}

void TestClerkScopes::passwordChange_data()
{
    // Each row gives the current password typed, the new one, its confirmation and the expected
    // PasswordChange outcome; the employee's real password is always Old1. Both checks are
    // case-sensitive: "old1" is a wrong current password and "new2" does not confirm "New2".
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("outcome");
    QTest::newRow("changed") << QStringLiteral("Old1") << QStringLiteral("New2") << QStringLiteral("New2")
                             << int(PasswordChange::Changed);
    QTest::newRow("changed to the empty password") << QStringLiteral("Old1") << QString() << QString()
                                                   << int(PasswordChange::Changed);
    QTest::newRow("wrong current password") << QStringLiteral("old1") << QStringLiteral("New2")
                                            << QStringLiteral("New2") << int(PasswordChange::WrongCurrent);
    QTest::newRow("confirmation differs in letter case") << QStringLiteral("Old1") << QStringLiteral("New2")
                                                         << QStringLiteral("new2") << int(PasswordChange::EntriesDiffer);
}

void TestClerkScopes::passwordChange()
{
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, confirmation);
    QFETCH(int, outcome);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 id = addEmployee(db, QStringLiteral("user"), QStringLiteral("男"), QStringLiteral("录入员"), {},
                                  QStringLiteral("Old1"));
    QCOMPARE(int(changePassword(db, id, current, fresh, confirmation)), outcome);
    Query q(db, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    q.next();
    const QString stored = q.text(QStringLiteral("E_PASSWORD"));
    // The column never holds the new password as typed, even when it is empty; after a change it
    // holds an Argon2 hash string, and in every case only the password that should now work logs
    // in.
    QVERIFY(stored != fresh);
    if (outcome == int(PasswordChange::Changed)) {
        QVERIFY(stored.startsWith(QStringLiteral("$argon2")));
        QVERIFY(logIn(db, QStringLiteral("user"), fresh));
        QVERIFY(!logIn(db, QStringLiteral("user"), QStringLiteral("Old1")));
    } else {
        QVERIFY(logIn(db, QStringLiteral("user"), QStringLiteral("Old1")));
        QVERIFY(!logIn(db, QStringLiteral("user"), fresh));
    }
}

QTEST_GUILESS_MAIN(TestClerkScopes)
#include "tst_clerk_scopes.moc"
