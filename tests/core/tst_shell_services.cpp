/*
 * Exercises the shell services against a scratch database that each test opens fresh: alert text,
 * name lookups, bill serial lists, returned line prices, log writing, permission scope, login,
 * online counts, number-key filtering and permission codes. The anonymous-namespace helpers insert
 * rows with bound values and return the generated key, so a test can chain rows such as sort,
 * series, product and specification, or a bill and its lines. `init` and `cleanup` reset the
 * process-wide `globals()`, because `logIn` and `getLinePrice` write there and would otherwise
 * carry values into the next test. Every test opens its `ScratchDatabase` into a `Database` before
 * it inserts anything.
 */
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Lookups.h"
#include "data/NumberKey.h"
#include "data/Query.h"
#include "shell/Alerts.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"
#include "shell/Permissions.h"

#include <QTest>

namespace {

// A fixed reference day passed to `alertText`, so the due-date checks give the same result on any
// day the suite runs.
const QDate Today(2026, 12, 13);

// Binds each name/value pair in list order and returns whatever `execInsert` reports for the named
// key column.
qint64 insert(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &values, const QString &key)
{
    Query q(db, sql);
    for (const auto &[name, value] : values)
        q.bind(name, value);
    return q.execInsert(key);
}

// Every call creates its own sort, series and product, so two specifications never share a parent;
// each new key becomes the foreign key of the next row, and `warning` is stored in PSC_INDICATE.
qint64 addSpec(Database &db, const QString &sort, const QString &series, const QString &product, const QString &spec,
               int warning)
{
    const qint64 st = insert(db, QStringLiteral("INSERT INTO ProductSort (PST_NAME) VALUES (:n)"), {{":n", sort}}, "PST_ID");
    const qint64 se = insert(db, QStringLiteral("INSERT INTO ProductSeries (PSE_NAME, PST_ID) VALUES (:n, :p)"),
                             {{":n", series}, {":p", st}}, "PSE_ID");
    const qint64 p = insert(db, QStringLiteral("INSERT INTO Products (P_NAME, PSE_ID) VALUES (:n, :p)"),
                            {{":n", product}, {":p", se}}, "P_ID");
    return insert(db, QStringLiteral("INSERT INTO ProductSpec (PSC_SPEC, P_ID, PSC_INDICATE) VALUES (:n, :p, :w)"),
                  {{":n", spec}, {":p", p}, {":w", warning}}, "PSC_ID");
}

// The date is fixed and partner key 1 goes into both S_O_C_ID and S_O_E_ID; the tests pass `exist
// = 1` for a deleted bill.
qint64 addBill(Database &db, int type, const QString &serial, int exist = 0)
{
    return insert(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_DATE, S_O_C_ID, S_O_E_ID, S_O_EXIST) "
                                     "VALUES (:s, :t, :d, 1, 1, :e)"),
                  {{":s", serial}, {":t", type}, {":d", QStringLiteral("2026-12-01 10:00:00.000")}, {":e", exist}},
                  "S_O_ID");
}

// `price` is parsed by `Money::fromText` and bound as a Money value, not as text; `agio` defaults
// to 10.
qint64 addLine(Database &db, qint64 bill, qint64 spec, int number, const QString &price = QStringLiteral("10"),
               double agio = 10, int exist = 0)
{
    return insert(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST) "
                                     "VALUES (:o, :s, :p, :n, :a, :e)"),
                  {{":o", bill}, {":s", spec}, {":p", QVariant::fromValue(Money::fromText(price))}, {":n", number},
                   {":a", agio}, {":e", exist}},
                  "AL_ID");
}

// The time goes through `Dialect::toDb`, so it is stored in the format the open engine expects.
void addPromise(Database &db, int type, qint64 partner, const QDateTime &when, int state)
{
    insert(db, QStringLiteral("INSERT INTO PromiseDate (PD_CHECK_DATE, PD_C_ID, PD_TYPE, PD_STATE) VALUES (:d, :c, :t, :s)"),
           {{":d", Dialect::toDb(when)}, {":c", partner}, {":t", type}, {":s", state}}, "PD_ID");
}

// Customers and suppliers live in separate tables with separate keys, so the first of each both
// get key 1, as `billSerialsPerKind` relies on.
qint64 addPartner(Database &db, bool customer, const QString &name)
{
    return customer ? insert(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES (:n)"), {{":n", name}}, "C_ID")
                    : insert(db, QStringLiteral("INSERT INTO Manufactory (M_NAME) VALUES (:n)"), {{":n", name}}, "M_ID");
}

// The sender is always 2; the alert tests count only state 0 rows addressed to the given user.
void addMessage(Database &db, qint64 to, int state)
{
    insert(db, QStringLiteral("INSERT INTO Message (MS_TITLE, MS_SEND_MAN, MS_ACCEPT_MAN, MS_STATE) VALUES ('t', 2, :to, :s)"),
           {{":to", to}, {":s", state}}, "MS_ID");
}

} // namespace

class TestShellServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts each test from default-constructed globals, so no user id, role or returned price
    // carries over.
    void init() { globals() = Globals(); }
    void cleanup() { globals() = Globals(); }
    void alertTextHasItsThreeSections();
    void alertSectionsStandAlone();
    void nothingToReportIsEmpty();
    void lookupsFindLiveRowsByName();
    void lookupOfMissingNameFails();
    void billSerialsPerKind();
    void linePriceOfCustomerReturn();
    void writeLogRecordsUserTimeAndText();
    void popedomScope();
    void loginCreatesAdministratorOnce();
    void loginNamesCaseBlindPasswordsExact();
    void loginAfterEveryoneDeletedMakesNewAdministrator();
    void loginTwinsTakeLowestKey();
    void onlineCountFollowsLoginAndClose();
    void numberKeys_data();
    void numberKeys();
    void permissionCodes();
};

void TestShellServices::alertTextHasItsThreeSections()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 below = addSpec(db, QStringLiteral("饮料"), QStringLiteral("碳酸"), QStringLiteral("可乐"), QStringLiteral("500ml"), 10);
    const qint64 at = addSpec(db, QStringLiteral("食品"), QStringLiteral("饼干"), QStringLiteral("苏打"), QStringLiteral("200g"), 5);
    addSpec(db, QStringLiteral("日化"), QStringLiteral("洗涤"), QStringLiteral("皂"), QStringLiteral("块"), 7); // no lines: no stock figure
    // One purchase, one sale and one customer return, all live, plus a deleted sale, give stock
    // figures for the first two specifications only.
    const qint64 purchase = addBill(db, 1, QStringLiteral("J001"));
    const qint64 sale = addBill(db, 3, QStringLiteral("X001"));
    const qint64 customerReturn = addBill(db, 4, QStringLiteral("X001"));
    const qint64 deletedSale = addBill(db, 3, QStringLiteral("X002"), 1);
    addLine(db, purchase, below, 20);
    addLine(db, sale, below, 15);
    addLine(db, customerReturn, below, 2);     // 20 - 15 + 2 = 7 < 10
    addLine(db, purchase, at, 9);
    addLine(db, sale, at, 4);                  // 5 == 5: not below
    addLine(db, sale, at, 50, QStringLiteral("1"), 10, 1); // a deleted line
    addLine(db, deletedSale, at, 50);          // a line of a deleted bill

    const qint64 jia = addPartner(db, true, QStringLiteral("甲公司"));
    const qint64 yi = addPartner(db, true, QStringLiteral("乙公司"));
    const qint64 bing = addPartner(db, false, QStringLiteral("丙厂"));
    const qint64 ding = addPartner(db, false, QStringLiteral("丁厂"));
    // Type 0 promises name a customer and type 1 promises name a supplier; jia's two open promises
    // at 9:30 and at the last millisecond of Today both fall on the day.
    addPromise(db, 0, jia, QDateTime(Today, QTime(9, 30)), 0);
    addPromise(db, 0, jia, QDateTime(Today, QTime(23, 59, 59, 999)), 0); // the same partner twice
    addPromise(db, 0, yi, QDateTime(Today, QTime(0, 0)), 1);             // settled
    addPromise(db, 1, bing, QDateTime(Today, QTime(0, 0)), 0);
    addPromise(db, 1, ding, QDateTime(Today, QTime(0, 0)), 1);           // voided
    addPromise(db, 1, ding, QDateTime(Today.addDays(1), QTime(0, 0)), 0); // tomorrow
    addPromise(db, 0, yi, QDateTime(Today.addDays(-1), QTime(23, 59, 59, 999)), 0); // yesterday

    // Three state 0 messages to user 1 make the count 3; the state 1 message and the message to
    // user 2 are left out.
    for (int i = 0; i < 3; ++i)
        addMessage(db, 1, 0);
    addMessage(db, 1, 1);
    addMessage(db, 2, 0);

    // Only the first specification is listed, as sort\series\product\spec. The promise section
    // lists jia once and bing, in insertion order. Each section ends with "\r\r", and the message
    // count follows its own leading "\r\r".
    QCOMPARE(alertText(db, QStringLiteral("1"), Today),
             QStringLiteral("库存中设有预警数量的产品超过预警数量的有：\r饮料\\碳酸\\可乐\\500ml\r\r"
                            "到约定时间结款或付款的：\r甲公司\r丙厂\r\r"
                            "\r\r你有3条新消息"));
}

void TestShellServices::alertSectionsStandAlone()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    for (int i = 0; i < 3; ++i)
        addMessage(db, 7, 0);
    // With only messages, the text is just the message part and keeps its leading "\r\r".
    QCOMPARE(alertText(db, QStringLiteral("7"), Today), QStringLiteral("\r\r你有3条新消息"));

    addPromise(db, 1, addPartner(db, false, QStringLiteral("丙厂")), QDateTime(Today, QTime(12, 0)), 0);
    // User 8 has no messages, so the message part disappears entirely and the text ends after the
    // promise section.
    QCOMPARE(alertText(db, QStringLiteral("8"), Today), QStringLiteral("到约定时间结款或付款的：\r丙厂\r\r"));
}

void TestShellServices::nothingToReportIsEmpty()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // A specification with the default level 0 and positive stock.
    const qint64 spec = addSpec(db, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), 0);
    // Stock 3 against level 0 is not below the level, and with no promises or messages the result
    // is an empty QString, with no separators at all.
    addLine(db, addBill(db, 1, QStringLiteral("J1")), spec, 3);
    QCOMPARE(alertText(db, QStringLiteral("1"), Today), QString());
}

void TestShellServices::lookupsFindLiveRowsByName()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // The deleted row is inserted first so it holds the lowest key; a lookup that ignored C_EXIST
    // would return it. The doubled quote stores a name with an apostrophe.
    const qint64 deleted = insert(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_EXIST) VALUES ('O''Brien', 1)"), {}, "C_ID");
    const qint64 first = addPartner(db, true, QStringLiteral("O'Brien"));
    addPartner(db, true, QStringLiteral("O'Brien"));
    QVERIFY(first > deleted);
    QCOMPARE(getCustomerId(db, QStringLiteral("O'Brien")), first);
    // A lower-case name still finds the row, and of the two live rows with the same name the lower
    // key is returned.
    QCOMPARE(getCustomerId(db, QStringLiteral("o'brien")), first);
    const qint64 m = addPartner(db, false, QStringLiteral("丙厂"));
    QCOMPARE(getSupplierId(db, QStringLiteral("丙厂")), m);
    // Both live duplicates are listed and the deleted row is not.
    QCOMPARE(getCustomerNames(db), QStringList({QStringLiteral("O'Brien"), QStringLiteral("O'Brien")}));
    QCOMPARE(getSupplierNames(db), QStringList({QStringLiteral("丙厂")}));
    // No credence rows are inserted, so these three come with the scratch schema and are listed in
    // this order.
    QCOMPARE(getCredenceNames(db), QStringList({QStringLiteral("支票"), QStringLiteral("现金"), QStringLiteral("转帐")}));
    QVERIFY(getEmployeeNames(db).isEmpty());
}

void TestShellServices::lookupOfMissingNameFails()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addPartner(db, true, QStringLiteral("甲"));
    // A missing name throws DbError rather than returning a key. A customer's name is not found
    // among suppliers, and the empty Employees table finds nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, getCustomerId(db, QStringLiteral("乙")));
    QVERIFY_THROWS_EXCEPTION(DbError, getSupplierId(db, QStringLiteral("甲")));
    QVERIFY_THROWS_EXCEPTION(DbError, getEmployeeId(db, QStringLiteral("甲")));
}

void TestShellServices::billSerialsPerKind()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 supplier = addPartner(db, false, QStringLiteral("丙厂"));
    const qint64 customer = addPartner(db, true, QStringLiteral("甲公司"));
    QCOMPARE(supplier, 1);
    QCOMPARE(customer, 1);
    // Partner 1 on every bill: the kind decides which table names it.
    addBill(db, 1, QStringLiteral("J1"));
    addBill(db, 1, QStringLiteral("J2"));
    addBill(db, 1, QStringLiteral("J3"), 1);
    addBill(db, 2, QStringLiteral("J1"));
    addBill(db, 3, QStringLiteral("X1"));
    addBill(db, 4, QStringLiteral("X1"));
    // Kind 0 gives the supplier's live type 1 bills (J3 is deleted) and kind 1 gives the type 2
    // bill. Kinds 2, 3 and 5 each give X1 for the customer, but types 3 and 4 both carry X1, so
    // these rows don't show which type each kind reads.
    QCOMPARE(getBillSerials(db, 0, QStringLiteral("丙厂")), QStringList({QStringLiteral("J1"), QStringLiteral("J2")}));
    QCOMPARE(getBillSerials(db, 1, QStringLiteral("丙厂")), QStringList({QStringLiteral("J1")}));
    QCOMPARE(getBillSerials(db, 2, QStringLiteral("甲公司")), QStringList({QStringLiteral("X1")}));
    QCOMPARE(getBillSerials(db, 5, QStringLiteral("甲公司")), QStringList({QStringLiteral("X1")}));
    QCOMPARE(getBillSerials(db, 3, QStringLiteral("甲公司")), QStringList({QStringLiteral("X1")}));
    // Asking with a name from the other table gives an empty list, not a DbError.
    QCOMPARE(getBillSerials(db, 0, QStringLiteral("甲公司")), QStringList());
    QCOMPARE(getBillSerials(db, 4, QStringLiteral("丙厂")), QStringList());
}

void TestShellServices::linePriceOfCustomerReturn()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 sale = addBill(db, 3, QStringLiteral("X1"));
    const qint64 ret = addBill(db, 4, QStringLiteral("X1"));
    // Specification key 5 has no ProductSpec row; the lines refer to it by raw key only.
    addLine(db, sale, 5, 10, QStringLiteral("12.345"), 9.5);
    addLine(db, ret, 5, 2, QStringLiteral("12.345"), 9.5);
    addLine(db, ret, 5, 7, QStringLiteral("1"), 10); // a later line of the same specification
    // Returns 2, the number on the first return line for specification 5, not 7. It stores that
    // line's price: 12.345 × 9.5 / 10 = 11.72775, held to four places as 11.7278.
    QCOMPARE(getLinePrice(db, QStringLiteral("X1"), 5), 2);
    QCOMPARE(globals().returnedLinePrice.toDbText(), QStringLiteral("11.7278"));
    // With no matching line, the result is 0 and `returnedLinePrice` is reset to an empty Money,
    // not left at 11.7278. An unknown serial also gives 0.
    QCOMPARE(getLinePrice(db, QStringLiteral("X1"), 6), 0);
    QCOMPARE(globals().returnedLinePrice, Money());
    QCOMPARE(getLinePrice(db, QStringLiteral("X9"), 5), 0);
}

void TestShellServices::writeLogRecordsUserTimeAndText()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // `writeLog` reads the employee id from `globals().currentUserId`, so it must be set before
    // the call.
    globals().currentUserId = QStringLiteral("3");
    const QDateTime before = QDateTime::currentDateTime();
    writeLog(db, QStringLiteral("登陆人员信息查看"));
    const QDateTime after = QDateTime::currentDateTime();
    Query q(db, QStringLiteral("SELECT L_E_ID, L_DATE, L_OPERATE FROM Logs"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("L_E_ID")), 3);
    QCOMPARE(q.text(QStringLiteral("L_OPERATE")), QStringLiteral("登陆人员信息查看"));
    const QDateTime at = q.dateTime(QStringLiteral("L_DATE"));
    // Accepts a stored time from one millisecond before `before` up to `after`, and prints the
    // stored time if it is out of range.
    QVERIFY2(at >= before.addMSecs(-1) && at <= after, qPrintable(at.toString(Qt::ISODateWithMs)));
}

void TestShellServices::popedomScope()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // The scope is a run of three-character codes, the same shape `permissionCodes` checks with
    // `isGranted`.
    const qint64 id = insert(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_P_SCOPE) VALUES ('a', 'A01C03')"), {}, "E_ID");
    const qint64 none = insert(db, QStringLiteral("INSERT INTO Employees (E_NAME) VALUES ('b')"), {}, "E_ID");
    QCOMPARE(getPopedomScope(db, QString::number(id)), QStringLiteral("A01C03"));
    // An employee with no scope and an id with no row both give an empty string, with no
    // exception.
    QCOMPARE(getPopedomScope(db, QString::number(none)), QString());
    QCOMPARE(getPopedomScope(db, QStringLiteral("999")), QString());
}

void TestShellServices::loginCreatesAdministratorOnce()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // On an empty Employees table, logging in as administrator with an empty password creates that
    // employee as key 1 and logs in.
    QVERIFY(logIn(db, QStringLiteral("administrator"), QString()));
    QCOMPARE(globals().currentUserId, QStringLiteral("1"));
    QCOMPARE(globals().currentUserRole, QStringLiteral("管理员"));
    // Once the account exists, a wrong password fails and no second administrator row is made, as
    // the single `next` below confirms.
    QVERIFY(!logIn(db, QStringLiteral("administrator"), QStringLiteral("x")));
    Query q(db, QStringLiteral("SELECT E_NAME, E_SEX, E_PASSWORD, E_ONLINE, E_P_SCOPE FROM Employees"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("E_SEX")), QStringLiteral("男"));
    QCOMPARE(q.integer(QStringLiteral("E_ONLINE")), 1);
    QCOMPARE(q.text(QStringLiteral("E_P_SCOPE")), QString());
    // The stored password is a salted hash, not the clear (empty) text.
    QVERIFY(q.text(QStringLiteral("E_PASSWORD")).startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!q.next());
}

void TestShellServices::loginNamesCaseBlindPasswordsExact()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    QVERIFY(logIn(db, QStringLiteral("administrator"), QString()));
    // Names match without regard to case, and `currentUserName` keeps the name as typed, not as
    // stored.
    QVERIFY(logIn(db, QStringLiteral("ADMINISTRATOR"), QString()));
    QCOMPARE(globals().currentUserName, QStringLiteral("ADMINISTRATOR"));
    // The row is inserted with a placeholder and then given a real hash from `hashPassword`, the
    // form `logIn` checks against.
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_PASSWORD, E_POPEDOM) VALUES ('Clerk', :pw, '录入员')"))
        .bind(QStringLiteral(":pw"), QStringLiteral("placeholder"))
        .exec();
    Query(db, QStringLiteral("UPDATE Employees SET E_PASSWORD=:pw WHERE E_NAME='Clerk'"))
        .bind(QStringLiteral(":pw"), hashPassword(QStringLiteral("Secret")))
        .exec();
    QVERIFY(logIn(db, QStringLiteral("clerk"), QStringLiteral("Secret")));
    QCOMPARE(globals().currentUserRole, QStringLiteral("录入员"));
    // The password must match exactly, including case.
    QVERIFY(!logIn(db, QStringLiteral("clerk"), QStringLiteral("secret")));
    QVERIFY(!logIn(db, QStringLiteral("nobody"), QString()));
}

void TestShellServices::loginAfterEveryoneDeletedMakesNewAdministrator()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    QVERIFY(logIn(db, QStringLiteral("administrator"), QString()));
    // Marking every employee deleted makes the table count as empty, so the next administrator
    // login creates a new row, key 2.
    Query(db, QStringLiteral("UPDATE Employees SET E_EXIST=1")).exec();
    QVERIFY(logIn(db, QStringLiteral("administrator"), QString()));
    QCOMPARE(globals().currentUserId, QStringLiteral("2"));
}

void TestShellServices::loginTwinsTakeLowestKey()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    for (int i = 0; i < 2; ++i)
        Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_PASSWORD) VALUES ('twin', :pw)"))
            .bind(QStringLiteral(":pw"), hashPassword(QStringLiteral("pw")))
            .exec();
    // Two rows share a name and password; login picks key 1, and the role is empty because
    // E_POPEDOM was never set.
    QVERIFY(logIn(db, QStringLiteral("twin"), QStringLiteral("pw")));
    QCOMPARE(globals().currentUserId, QStringLiteral("1"));
    QCOMPARE(globals().currentUserRole, QString());
}

void TestShellServices::onlineCountFollowsLoginAndClose()
{
    ScratchDatabase scratch;
    Database first, second;
    scratch.open(first);
    // A second connection to the same scratch database, so counts seen through one connection
    // reflect logins made on the other.
    second.open(scratch.params());
    Query(first, QStringLiteral("INSERT INTO Employees (E_NAME, E_PASSWORD) VALUES ('b', :pw)"))
        .bind(QStringLiteral(":pw"), hashPassword(QString()))
        .exec();
    QVERIFY(logIn(first, QStringLiteral("b"), QString()));
    // `globals()` is shared by both connections, so the first user's state is kept before the
    // second login overwrites it.
    const Globals firstUser = globals();
    QCOMPARE(onlineCount(second), 1);
    QVERIFY(!logIn(second, QStringLiteral("administrator"), QString())); // no administrator: live employees exist
    Query(second, QStringLiteral("INSERT INTO Employees (E_NAME, E_PASSWORD) VALUES ('c', :pw)"))
        .bind(QStringLiteral(":pw"), hashPassword(QString()))
        .exec();
    QVERIFY(logIn(second, QStringLiteral("c"), QString()));
    QCOMPARE(onlineCount(first), 2);
    // Restores the first user's globals so `markOffline` clears b's online flag rather than c's,
    // leaving 1 online.
    globals() = firstUser;
    markOffline(first);
    QCOMPARE(onlineCount(second), 1);
}

void TestShellServices::numberKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("accepted");
    // Backspace and the main-row digits pass without a modifier; Period passes only with
    // KeypadModifier, so the main full stop is refused.
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << false << true;
    QTest::newRow("0") << int(Qt::Key_0) << false << true;
    QTest::newRow("9") << int(Qt::Key_9) << false << true;
    QTest::newRow("pad 5") << int(Qt::Key_5) << true << true;
    QTest::newRow("pad point") << int(Qt::Key_Period) << true << true;
    QTest::newRow("main full stop") << int(Qt::Key_Period) << false << false;
    QTest::newRow("minus") << int(Qt::Key_Minus) << false << false;
    QTest::newRow("shift") << int(Qt::Key_Shift) << false << false;
    QTest::newRow("tab") << int(Qt::Key_Tab) << false << false;
    QTest::newRow("delete") << int(Qt::Key_Delete) << false << false;
    QTest::newRow("left") << int(Qt::Key_Left) << false << false;
    QTest::newRow("letter") << int(Qt::Key_A) << false << false;
}

void TestShellServices::numberKeys()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, accepted);
    // The `keypad` column becomes KeypadModifier, and every other row passes NoModifier.
    QCOMPARE(isNumberKey(key, keypad ? Qt::KeypadModifier : Qt::NoModifier), accepted);
}

void TestShellServices::permissionCodes()
{
    QStringList order;
    for (const PermissionItem &item : permissionItems())
        order << item.code;
    // `permissionItems` yields its codes in this fixed order.
    QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("A01 A02 A03 B01 B02 C01 C02 C03 D01 D02 D03"));
    // C03 is in the scope A01C03 and A03 is not, so only the first check is granted.
    QVERIFY(isGranted(QStringLiteral("A01C03"), QStringLiteral("C03")));
    QVERIFY(!isGranted(QStringLiteral("A01C03"), QStringLiteral("A03")));
    QVERIFY(isAdministratorRole(QStringLiteral("管理员")));
    QVERIFY(!isAdministratorRole(QStringLiteral("录入员")));
    // Only the administrator role qualifies; an entry role and an empty role are both refused.
    QVERIFY(!isAdministratorRole(QString()));
}

QTEST_GUILESS_MAIN(TestShellServices)
#include "tst_shell_services.moc"
