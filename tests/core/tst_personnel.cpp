/*
 * Tests the personnel module against a scratch database: the three-kind tree of employees,
 * customers and suppliers, listing by tree node and by search, soft deletion with its log rows,
 * the save and load paths of each record kind, the employee save rules, password keeping and
 * copying, photo storage, stale-row rejection between two connections, and rollback when a value
 * is too long. The helpers insert and read rows with raw SQL, so a test can set up state without
 * the module's save functions and check what they really stored. Each test function opens its own
 * ScratchDatabase, so no state is shared between them. The assertions expect keys to follow
 * insertion order; for example, the second employee inserted is expected to have key 2.
 */
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/StoredRow.h"
#include "masterdata/PersonRecords.h"
#include "masterdata/Personnel.h"
#include "shell/PasswordHash.h"

#include <QTest>

namespace {

// Inserts an employee by SQL, bypassing saveEmployee, so no password hash and no log row are
// written. exist defaults to 0. Passing 1 creates a row that is already soft-deleted, which the
// tree and the listings are expected to leave out.
void addEmployee(Database &db, const QString &name, const QString &sex, int exist = 0)
{
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX, E_EXIST) VALUES (:n, :s, :e)"))
        .bind(QStringLiteral(":n"), name).bind(QStringLiteral(":s"), sex).bind(QStringLiteral(":e"), exist).exec();
}

// The statement uses :n for both C_NAME and C_PHONE, so each customer added here has its name as
// its phone. No log row is written.
void addCustomer(Database &db, const QString &name, const QString &place)
{
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_POSITION, C_PHONE) VALUES (:n, :p, :n)"))
        .bind(QStringLiteral(":n"), name).bind(QStringLiteral(":p"), place).exec();
}

// Inserts a supplier by SQL with only a name and a place, leaving every other column to the
// table's defaults.
void addSupplier(Database &db, const QString &name, const QString &place)
{
    Query(db, QStringLiteral("INSERT INTO Manufactory (M_NAME, M_POSITION) VALUES (:n, :p)"))
        .bind(QStringLiteral(":n"), name).bind(QStringLiteral(":p"), place).exec();
}

// Collects the first display text of each listed row, which the assertions treat as the name.
// value(0) gives an empty string for a row with no texts.
QStringList names(const QList<PersonRow> &rows)
{
    QStringList list;
    for (const PersonRow &row : rows)
        list << row.texts.value(0);
    return list;
}

// Gives a group's member names in the order the tree holds them, so comparisons also check
// ordering.
QStringList names(const PersonGroup &group)
{
    QStringList list;
    for (const PersonName &member : group.members)
        list << member.name;
    return list;
}

// Returns column 0 of the first result row. It is meant for single-row queries such as COUNT(*).
qint64 count(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    q.next();
    return q.value(0).toLongLong();
}

// Reads the stored hash straight from the table, so tests can compare hashes between rows and
// check them with verifyPassword without loadEmployee.
QString storedHash(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    q.next();
    return q.text(QStringLiteral("E_PASSWORD"));
}

} // namespace

// The slots ending in _data feed rows through QFETCH to the slot of the same name, which then runs
// once per row.
class TestPersonnel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeGroupsBySexAndPlace();
    void listsByNodeAndSearch();
    void deleteByRecordGroupAndAll();
    void employeeNewAndEditPaths();
    void employeeSaveRules_data();
    void employeeSaveRules();
    void employeePasswordKeptOrReplaced();
    void employeeRenameWithPhoto();
    void customerAndSupplierRoundTrip();
    void concurrentEditsNeverOverwriteUnseen_data();
    void concurrentEditsNeverOverwriteUnseen();
    void overLongValueStoresNothing();
};

// Employees are grouped by sex; customers and suppliers are grouped by place. Only known sexes
// form groups, soft-deleted rows are left out, and a place stored with trailing blanks joins the
// group of the trimmed place.
void TestPersonnel::treeGroupsBySexAndPlace()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addEmployee(db, QStringLiteral("张三"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("李四"), QStringLiteral("女"));
    addEmployee(db, QStringLiteral("王五"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("赵六"), QStringLiteral("未知"));     // no group: only under the root
    addEmployee(db, QStringLiteral("钱七"), QStringLiteral("男"), 1);    // deleted
    addCustomer(db, QStringLiteral("甲公司"), QStringLiteral("上海市"));
    addCustomer(db, QStringLiteral("乙公司"), QStringLiteral(""));        // no place
    addCustomer(db, QStringLiteral("丙公司"), QStringLiteral("北京市  ")); // stored with blanks
    addSupplier(db, QStringLiteral("丁厂"), QStringLiteral("天津市"));

    const QList<PersonRoot> tree = loadPersonnelTree(db);
    // The three roots come in a fixed order: employees, customers, suppliers.
    QCOMPARE(tree.size(), 3);
    QCOMPARE(personKindText(tree[0].kind), QStringLiteral("员工信息"));
    QCOMPARE(personKindText(tree[1].kind), QStringLiteral("客户信息"));
    QCOMPARE(personKindText(tree[2].kind), QStringLiteral("供货商信息"));
    // Only two groups, although the four live employees have three sex values: 未知 gets no group.
    // The deleted 钱七 is also missing from the 男 group.
    QCOMPARE(tree[0].groups.size(), 2);
    QCOMPARE(tree[0].groups[0].text, QStringLiteral("男"));
    QCOMPARE(names(tree[0].groups[0]), QStringList({QStringLiteral("张三"), QStringLiteral("王五")}));
    QCOMPARE(names(tree[0].groups[1]), QStringList({QStringLiteral("李四")}));
    // 李四 was the second row inserted, so members are expected to carry their row key, here 2.
    QCOMPARE(tree[0].groups[1].members[0].id, 2);
    // Every place is a group, with or without records.
    QCOMPARE(tree[1].groups.size(), 3);
    // 丙公司 was stored under "北京市  " yet appears under 北京市, which also sorts ahead of 上海市 here.
    QCOMPARE(tree[1].groups[0].text, QStringLiteral("北京市"));
    QCOMPARE(names(tree[1].groups[0]), QStringList({QStringLiteral("丙公司")}));
    QCOMPARE(names(tree[1].groups[1]), QStringList({QStringLiteral("甲公司")}));
    QVERIFY(tree[1].groups[2].members.isEmpty());
    // The supplier in 天津市 is at group index 2, the same index as the empty third customer group.
    // The two kinds therefore share one list of place groups instead of building groups from their
    // own records.
    QCOMPARE(names(tree[2].groups[2]), QStringList({QStringLiteral("丁厂")}));

    // The place-less customer and the sex-less employee are listed from the root.
    QCOMPARE(names(listPeople(db, PersonKind::Customers, {})).size(), 3);
    // The root listing includes 赵六, who has no group, but still leaves out the soft-deleted 钱七.
    // Order follows insertion.
    QCOMPARE(names(listPeople(db, PersonKind::Employees, {})),
             QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")}));
}

// When search is false, a filter selects by tree level: 0 is the root, 1 a group text, 2 a record
// name. When search is true, it matches a substring anywhere in the name. The cases show that
// matching ignores ASCII case, finds 海 inside "Acme 上海", and treats % literally: "100%" does not
// match "1000 纯".
void TestPersonnel::listsByNodeAndSearch()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addCustomer(db, QStringLiteral("Acme 上海"), QStringLiteral("上海市"));
    addCustomer(db, QStringLiteral("海宝"), QStringLiteral("北京市"));
    addCustomer(db, QStringLiteral("100% 纯"), QStringLiteral("北京市"));
    addCustomer(db, QStringLiteral("1000 纯"), QStringLiteral("北京市"));

    const struct
    {
        bool search;
        int level;
        const char *text;
        QStringList expected;
    } cases[] = {
        {false, 0, "客户信息", {QStringLiteral("Acme 上海"), QStringLiteral("海宝"), QStringLiteral("100% 纯"), QStringLiteral("1000 纯")}},
        {false, 1, "北京市", {QStringLiteral("海宝"), QStringLiteral("100% 纯"), QStringLiteral("1000 纯")}},
        {false, 2, "海宝", {QStringLiteral("海宝")}},
        {true, 0, "海", {QStringLiteral("Acme 上海"), QStringLiteral("海宝")}},
        {true, 0, "ACME", {QStringLiteral("Acme 上海")}},
        {true, 0, "100%", {QStringLiteral("100% 纯")}},
        {true, 0, "无此人", {}},
    };
    for (const auto &c : cases) {
        // The case table holds UTF-8 char pointers, so the filter text is converted here.
        PersonFilter filter{c.search, c.level, QString::fromUtf8(c.text)};
        QCOMPARE(names(listPeople(db, PersonKind::Customers, filter)), c.expected);
    }
    // Level 2 picks the record by its name and returns its full row of display texts.
    const QList<PersonRow> rows = listPeople(db, PersonKind::Customers, {false, 2, QStringLiteral("海宝")});
    // A customer row has 12 display texts. Index 3 holds the place and index 6 the phone, which
    // addCustomer filled with the name, so it reads 海宝.
    QCOMPARE(rows[0].texts.size(), 12);
    QCOMPARE(rows[0].id, 2);
    QCOMPARE(rows[0].texts[3], QStringLiteral("北京市"));
    QCOMPARE(rows[0].texts[6], QStringLiteral("海宝"));
    QCOMPARE(rows[0].texts[7], QString()); // NULL reads as empty
    addSupplier(db, QStringLiteral("丁厂"), QStringLiteral("天津市"));
    // A supplier row has 7 display texts, matching the 7 cell widths of the supplier report
    // template.
    QCOMPARE(listPeople(db, PersonKind::Suppliers, {})[0].texts.size(), 7);
}

// Covers the three delete scopes: a Record by key, a Group by its text, and All rows of one kind.
// countToDelete must predict what markDeleted returns. Marking only sets the EXIST flag, and the
// log counts show one log row per call that marks at least one row.
void TestPersonnel::deleteByRecordGroupAndAll()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addEmployee(db, QStringLiteral("张三"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("张三"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("王五"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("李四"), QStringLiteral("女"));
    const auto logs = [&] { return count(db, QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='删除人员资料信息'")); };
    // The picked record only, not every record of its name.
    const DeleteTarget second{PersonKind::Employees, DeleteScope::Record, 2, {}};
    // Both of the first two employees are named 张三. Key 2 targets only the second, so the count is
    // 1.
    QCOMPARE(countToDelete(db, second), 1);
    QCOMPARE(markDeleted(db, second), 1);
    QCOMPARE(logs(), 1);
    QCOMPARE(names(listPeople(db, PersonKind::Employees, {})),
             QStringList({QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("李四")}));
    // Gone already: nothing marked, nothing logged.
    QCOMPARE(markDeleted(db, second), 0);
    QCOMPARE(logs(), 1);
    // Three rows have sex 男, but the second 张三 is already marked, so the group scope counts and
    // marks 2.
    const DeleteTarget men{PersonKind::Employees, DeleteScope::Group, 0, QStringLiteral("男")};
    QCOMPARE(countToDelete(db, men), 2);
    QCOMPARE(markDeleted(db, men), 2);
    QCOMPARE(names(listPeople(db, PersonKind::Employees, {})), QStringList({QStringLiteral("李四")}));
    addCustomer(db, QStringLiteral("甲"), QStringLiteral("上海市"));
    addCustomer(db, QStringLiteral("乙"), QStringLiteral("北京市"));
    const DeleteTarget customers{PersonKind::Customers, DeleteScope::All, 0, {}};
    QCOMPARE(countToDelete(db, customers), 2);
    QCOMPARE(markDeleted(db, customers), 2);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=1")), 2);
    // 1 for the record delete, 0 for the repeated one, 1 for the group of two, 1 for all
    // customers: 3 in total.
    QCOMPARE(logs(), 3);
    // Soft delete only: the rows are still there.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Employees")), 4);
}

// With std::nullopt, saveEmployee inserts and returns the new key and version. With a loaded row,
// it updates that row and the version rises by one. The positional values are read back as role,
// introduction and an empty photo.
void TestPersonnel::employeeNewAndEditPaths()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    EmployeeSave save;
    save.values = {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"), QStringLiteral("123"),
                   QStringLiteral("北京"), QStringLiteral("z@x.cn"), QStringLiteral("录入员"), QStringLiteral("简介"), {}};
    save.password = QStringLiteral("pw");
    const LoadedRow first = saveEmployee(db, std::nullopt, save);
    const auto loaded = loadEmployee(db, first.id);
    QVERIFY(loaded);
    QCOMPARE(loaded->row.id, first.id);
    QCOMPARE(loaded->row.version, first.version);
    QCOMPARE(loaded->values.role, QStringLiteral("录入员"));
    QCOMPARE(loaded->values.introduction, QStringLiteral("简介"));
    QVERIFY(loaded->values.photo.isEmpty());
    // The password is stored as a hash that verifyPassword accepts for the plain text.
    QVERIFY(verifyPassword(storedHash(db, first.id), QStringLiteral("pw")));
    // The single insert has written exactly one employee log row.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新员工资料信息'")), 1);

    // Edit: the loaded row is updated, by its key, and its version moves on.
    save.values.age = QStringLiteral("31");
    // With no password given, the edit keeps the stored hash.
    save.password.reset();
    const LoadedRow edited = saveEmployee(db, loaded->row, save);
    QCOMPARE(edited.id, first.id);
    QCOMPARE(edited.version, first.version + 1);
    QCOMPARE(loadEmployee(db, first.id)->values.age, QStringLiteral("31"));
    QCOMPARE(loadEmployee(db, first.id)->row.version, edited.version);
    // The second 确定 of one dialog saves as new: a copy with the same password.
    save.copyPasswordOf = first.id;
    // copyPasswordOf makes the new row take the hash of row first.id, since no password is set.
    const LoadedRow copy = saveEmployee(db, std::nullopt, save);
    QVERIFY(copy.id != first.id);
    QCOMPARE(storedHash(db, copy.id), storedHash(db, first.id));
    // Names are not unique: two rows named 张三 now exist side by side.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_NAME='张三'")), 2);
    // Two of one name: each is loaded and saved by its own key.
    save.values.phone = QStringLiteral("999");
    // The copy is loaded and saved by its own key, so the phone change must not reach the first
    // row.
    saveEmployee(db, loadEmployee(db, copy.id)->row, save);
    QCOMPARE(loadEmployee(db, first.id)->values.phone, QStringLiteral("123"));
    QCOMPARE(loadEmployee(db, copy.id)->values.phone, QStringLiteral("999"));
    // A key with no row loads as an empty result.
    QVERIFY(!loadEmployee(db, 999));
}

// employeeSaveProblem returns a message for the first rule broken, or an empty string when the
// save may proceed. It takes no database, so copy source 7 need not exist.
void TestPersonnel::employeeSaveRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("password"); // 0 none, 1 typed, 2 the empty one chosen
    QTest::addColumn<qint64>("copyOf");
    QTest::addColumn<QString>("problem");
    const QString noName = QStringLiteral("请输入员工姓名");
    const QString noPassword = QStringLiteral("请输入新员工的系统密码；如确实要用空密码，请选中“空密码”");
    // Empty and whitespace-only names both fail, on new rows and on edits.
    QTest::newRow("empty name") << QString() << true << 1 << qint64(0) << noName;
    QTest::newRow("blank name") << QStringLiteral("  \t") << false << 0 << qint64(0) << noName;
    // A new row needs a typed password, the chosen empty one, or a copy source. An edit needs none
    // of these.
    QTest::newRow("new without password") << QStringLiteral("张三") << true << 0 << qint64(0) << noPassword;
    QTest::newRow("new with a password") << QStringLiteral("张三") << true << 1 << qint64(0) << QString();
    QTest::newRow("new with the empty one chosen") << QStringLiteral("张三") << true << 2 << qint64(0) << QString();
    QTest::newRow("copy keeps the copied one") << QStringLiteral("张三") << true << 0 << qint64(7) << QString();
    QTest::newRow("edit keeps the stored one") << QStringLiteral("张三") << false << 0 << qint64(0) << QString();
}

// Maps the password code onto the optional: 0 leaves it unset, 1 sets a typed value, and 2 sets an
// empty but present QString, which is the explicit empty-password choice.
void TestPersonnel::employeeSaveRules()
{
    QFETCH(QString, name);
    QFETCH(bool, isNew);
    QFETCH(int, password);
    QFETCH(qint64, copyOf);
    QFETCH(QString, problem);
    EmployeeSave save;
    save.values.name = name;
    if (password == 1)
        save.password = QStringLiteral("pw");
    else if (password == 2)
        save.password = QString();
    // 0 means no copy source, as the "new without password" row shows.
    save.copyPasswordOf = copyOf;
    QCOMPARE(employeeSaveProblem(save, isNew), problem);
}

// On an edit, an unset password keeps the stored hash exactly, while an empty but present one
// replaces it with a hash of the empty password. Copying from a key that does not exist raises
// DbError and inserts nothing.
void TestPersonnel::employeePasswordKeptOrReplaced()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    EmployeeSave save;
    save.values.name = QStringLiteral("clerk");
    save.password = QStringLiteral("Secret");
    LoadedRow row = saveEmployee(db, std::nullopt, save);
    const QString hash = storedHash(db, row.id);
    // The stored value is not the plain text.
    QVERIFY(hash != QStringLiteral("Secret"));
    QVERIFY(verifyPassword(hash, QStringLiteral("Secret")));

    save.password.reset(); // left untouched
    // row is reassigned so the next save presents the current version. The old one would be
    // rejected as stale.
    row = saveEmployee(db, row, save);
    QCOMPARE(storedHash(db, row.id), hash);

    save.password = QString(); // explicitly the empty password
    saveEmployee(db, row, save);
    QVERIFY(verifyPassword(storedHash(db, row.id), QString()));
    QVERIFY(!verifyPassword(storedHash(db, row.id), QStringLiteral("Secret")));

    // A copy of a row that is not there never falls back to the empty password.
    save.password.reset();
    save.copyPasswordOf = 999;
    // The failed copy leaves only the first employee, so the insert was rolled back as a whole.
    QVERIFY_THROWS_EXCEPTION(DbError, saveEmployee(db, std::nullopt, save));
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Employees")), 1);
}

// A rename that also replaces the photo must write the photo to the edited row's key, leaving a
// later row untouched. Saving again without a photo keeps the stored bytes.
void TestPersonnel::employeeRenameWithPhoto()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    EmployeeSave save;
    save.values.name = QStringLiteral("张三");
    save.password = QString();
    save.photo = QByteArray("old photo bytes");
    const LoadedRow first = saveEmployee(db, std::nullopt, save);
    EmployeeSave other;
    other.values.name = QStringLiteral("后来者"); // a newer row: a "highest key" lookup would hit it
    other.password = QString();
    const LoadedRow later = saveEmployee(db, std::nullopt, other);

    save.values.name = QStringLiteral("张三丰");
    // The explicit length 9 keeps the embedded NUL, so the round trip also checks that binary
    // bytes are stored whole.
    save.photo = QByteArray("new\0photo", 9);
    const LoadedRow renamed = saveEmployee(db, first, save);
    QCOMPARE(renamed.id, first.id);
    QCOMPARE(loadEmployee(db, first.id)->values.photo, QByteArray("new\0photo", 9));
    QVERIFY(loadEmployee(db, later.id)->values.photo.isEmpty());

    save.photo.reset(); // saving without a new photo keeps it
    save.values.age = QStringLiteral("40");
    saveEmployee(db, renamed, save);
    QCOMPARE(loadEmployee(db, first.id)->values.photo, QByteArray("new\0photo", 9));
}

// Customers and suppliers are built positionally, saved, loaded back and edited through the loaded
// row or the returned LoadedRow. Name validation treats an empty name and a blank name alike as
// missing.
void TestPersonnel::customerAndSupplierRoundTrip()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    CustomerRecord c{QStringLiteral("甲公司"), QStringLiteral("南京路1号"), QStringLiteral("上海市"), QStringLiteral("王"),
                     QStringLiteral("139"),   QStringLiteral("200000"),   QStringLiteral("a@b.cn"), QStringLiteral("021"),
                     QStringLiteral("批结"),   QStringLiteral("是"),       QStringLiteral("进"),     QStringLiteral("收"),
                     QStringLiteral("业")};
    const LoadedRow id = saveCustomer(db, std::nullopt, c);
    const auto back = loadCustomer(db, id.id);
    QVERIFY(back);
    QCOMPARE(back->values.payMode, QStringLiteral("批结"));
    QCOMPARE(back->values.preorder, QStringLiteral("是"));
    QCOMPARE(back->values.postalCode, QStringLiteral("200000"));
    QCOMPARE(back->values.tradePrincipal, QStringLiteral("业"));
    c.place.clear();
    // Clearing the place and saving by the loaded row keeps the key and stores an empty place.
    QCOMPARE(saveCustomer(db, back->row, c).id, id.id);
    QCOMPARE(loadCustomer(db, id.id)->values.place, QString());
    // One log row for the insert and one for the edit.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新客户资料信息'")), 2);
    QCOMPARE(customerSaveProblem(CustomerRecord{}), QStringLiteral("请输入客户名称"));
    c.name = QStringLiteral(" ");
    QCOMPARE(customerSaveProblem(c), QStringLiteral("请输入客户名称"));

    SupplierRecord s{QStringLiteral("丁厂"), QStringLiteral("022"), QStringLiteral("天津路"), QStringLiteral("天津市"),
                     QStringLiteral("138"), QStringLiteral("孙"), QStringLiteral("老供货商")};
    const LoadedRow sid = saveSupplier(db, std::nullopt, s);
    QCOMPARE(loadSupplier(db, sid.id)->values.remark, QStringLiteral("老供货商"));
    s.name = QStringLiteral("丁厂二");
    // The LoadedRow returned by the insert is passed directly. Nothing changed since, so its
    // version is still current.
    QCOMPARE(saveSupplier(db, sid, s).id, sid.id);
    QCOMPARE(loadSupplier(db, sid.id)->values.name, QStringLiteral("丁厂二"));
    QCOMPARE(loadSupplier(db, sid.id)->values.principal, QStringLiteral("孙"));
    // A full-width space alone also counts as a blank name.
    s.name = QStringLiteral("　");
    QCOMPARE(supplierSaveProblem(s), QStringLiteral("请输入供货商名称"));
}

// Four things another client can do between this client's load and save.
void TestPersonnel::concurrentEditsNeverOverwriteUnseen_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("renamed") << QStringLiteral("rename");
    QTest::newRow("another field changed") << QStringLiteral("change");
    QTest::newRow("deleted") << QStringLiteral("delete");
    QTest::newRow("saved by another editor") << QStringLiteral("save");
}

// Two connections stand for two clients that opened the same record.
void TestPersonnel::concurrentEditsNeverOverwriteUnseen()
{
    // Mine loads all three records. Theirs then changes each one in the way the row names. Every
    // later save from mine with its old row must throw StaleRowError and leave the tables and the
    // log exactly as the snapshot saw them.
    QFETCH(QString, meanwhile);
    ScratchDatabase scratch;
    Database mine, theirs;
    scratch.open(mine);
    scratch.open(theirs, false);
    EmployeeSave boss;
    boss.values.name = QStringLiteral("老板");
    boss.values.role = QStringLiteral("管理员");
    boss.password = QStringLiteral("Secret");
    CustomerRecord customer;
    customer.name = QStringLiteral("甲公司");
    SupplierRecord supplier;
    supplier.name = QStringLiteral("丁厂");
    const qint64 employeeId = saveEmployee(mine, std::nullopt, boss).id;
    const qint64 customerId = saveCustomer(mine, std::nullopt, customer).id;
    const qint64 supplierId = saveSupplier(mine, std::nullopt, supplier).id;
    const auto e = loadEmployee(mine, employeeId);
    const auto c = loadCustomer(mine, customerId);
    const auto s = loadSupplier(mine, supplierId);

    const struct
    {
        PersonKind kind;
        const char *table, *key, *name, *phone;
        qint64 id;
    } rows[] = {{PersonKind::Employees, "Employees", "E_ID", "E_NAME", "E_PHONE", employeeId},
                {PersonKind::Customers, "Customers", "C_ID", "C_NAME", "C_PHONE", customerId},
                {PersonKind::Suppliers, "Manufactory", "M_ID", "M_NAME", "M_PHONE", supplierId}};
    for (const auto &row : rows) {
        const QString table = QString::fromLatin1(row.table);
        const QString key = QString::fromLatin1(row.key);
        if (meanwhile == QStringLiteral("delete")) {
            // The soft delete goes through the module on the other connection and must mark
            // exactly one row.
            QCOMPARE(markDeleted(theirs, DeleteTarget{row.kind, DeleteScope::Record, row.id, {}}), 1);
            continue;
        }
        const QString column = QString::fromLatin1(meanwhile == QStringLiteral("rename") ? row.name : row.phone);
        // The raw UPDATE raises ROW_VERSION itself, so mine's loaded version falls behind. For
        // "save" this loop also runs and changes the phone before the module saves.
        Query(theirs, QStringLiteral("UPDATE %1 SET %2='别人改的', ROW_VERSION=ROW_VERSION+1 WHERE %3=:id")
                          .arg(table, column, key))
            .bind(QStringLiteral(":id"), row.id)
            .exec();
    }
    if (meanwhile == QStringLiteral("save")) {
        // Through the editors' own save, on the other connection.
        saveEmployee(theirs, loadEmployee(theirs, employeeId)->row, boss);
        saveCustomer(theirs, loadCustomer(theirs, customerId)->row, customer);
        saveSupplier(theirs, loadSupplier(theirs, supplierId)->row, supplier);
    }
    // Reads name, phone, one more column and the exist flag of every row, plus the log count, all
    // through mine.
    const auto snapshot = [&] {
        QStringList texts;
        for (const char *sql : {"SELECT E_NAME, E_PHONE, E_PASSWORD, E_EXIST FROM Employees",
                                "SELECT C_NAME, C_PHONE, C_ADDR, C_EXIST FROM Customers",
                                "SELECT M_NAME, M_PHONE, M_REMARK, M_EXIST FROM Manufactory",
                                "SELECT COUNT(*), 0, 0, 0 FROM Logs"}) {
            Query q(mine, QString::fromUtf8(sql));
            q.exec();
            while (q.next())
                for (int i = 0; i < 4; ++i)
                    texts << q.value(i).toString();
        }
        return texts;
    };
    const QStringList before = snapshot();

    // The snapshot includes E_PASSWORD, so a stale save that got through would show up even if it
    // only changed the password.
    EmployeeSave mineEmployee{e->values, QStringLiteral("mine"), 0, {}};
    mineEmployee.values.phone = QStringLiteral("我的电话");
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveEmployee(mine, e->row, mineEmployee));
    CustomerRecord mineCustomer = c->values;
    mineCustomer.address = QStringLiteral("我的地址");
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveCustomer(mine, c->row, mineCustomer));
    SupplierRecord mineSupplier = s->values;
    mineSupplier.remark = QStringLiteral("我的说明");
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveSupplier(mine, s->row, mineSupplier));

    // Nothing overwritten, nothing inserted, nothing logged.
    QCOMPARE(snapshot(), before);

    // Loaded afresh, the record saves again, unless it is gone.
    const auto fresh = loadCustomer(mine, customerId);
    // A soft-deleted customer no longer loads.
    QCOMPARE(bool(fresh), meanwhile != QStringLiteral("delete"));
    if (fresh) {
        // With the fresh version, mine's save goes through and its address is stored once.
        saveCustomer(mine, fresh->row, mineCustomer);
        QCOMPARE(count(mine, QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_ADDR='我的地址'")), 1);
    }
}

// Each save carries one value longer than its column allows: a 7-character postal code, a 3-digit
// age, and a name of 51 copies of one character. Each must throw DbError.
void TestPersonnel::overLongValueStoresNothing()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    CustomerRecord c;
    c.name = QStringLiteral("甲公司");
    c.postalCode = QStringLiteral("1234567");
    QVERIFY_THROWS_EXCEPTION(DbError, saveCustomer(db, std::nullopt, c));
    EmployeeSave e;
    e.values.name = QStringLiteral("张三");
    e.values.age = QStringLiteral("100");
    e.password = QStringLiteral("pw");
    e.photo = QByteArray("photo");
    QVERIFY_THROWS_EXCEPTION(DbError, saveEmployee(db, std::nullopt, e));
    SupplierRecord s;
    s.name = QString(51, QChar(0x5382));
    QVERIFY_THROWS_EXCEPTION(DbError, saveSupplier(db, std::nullopt, s));
    // A sum of 0 across the three tables and Logs shows that no record, photo or log row was kept
    // from any failed save.
    QCOMPARE(count(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM Customers) + (SELECT COUNT(*) FROM Employees) "
                                      "+ (SELECT COUNT(*) FROM Manufactory) + (SELECT COUNT(*) FROM Logs)")),
             0);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPersonnel)
#include "tst_personnel.moc"
