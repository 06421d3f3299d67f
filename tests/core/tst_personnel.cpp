#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "masterdata/PersonRecords.h"
#include "masterdata/Personnel.h"
#include "shell/PasswordHash.h"

#include <QTest>

namespace {

void addEmployee(Database &db, const QString &name, const QString &sex, int exist = 0)
{
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX, E_EXIST) VALUES (:n, :s, :e)"))
        .bind(QStringLiteral(":n"), name).bind(QStringLiteral(":s"), sex).bind(QStringLiteral(":e"), exist).exec();
}

void addCustomer(Database &db, const QString &name, const QString &place)
{
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_POSITION, C_PHONE) VALUES (:n, :p, :n)"))
        .bind(QStringLiteral(":n"), name).bind(QStringLiteral(":p"), place).exec();
}

void addSupplier(Database &db, const QString &name, const QString &place)
{
    Query(db, QStringLiteral("INSERT INTO Manufactory (M_NAME, M_POSITION) VALUES (:n, :p)"))
        .bind(QStringLiteral(":n"), name).bind(QStringLiteral(":p"), place).exec();
}

QStringList names(const QList<QStringList> &rows)
{
    QStringList list;
    for (const QStringList &row : rows)
        list << row.value(0);
    return list;
}

qint64 count(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    q.next();
    return q.value(0).toLongLong();
}

QString storedHash(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    q.next();
    return q.text(QStringLiteral("E_PASSWORD"));
}

} // namespace

class TestPersonnel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeGroupsBySexAndPlace();
    void listsByNodeAndSearch();
    void deleteByNameGroupAndAll();
    void employeeNewAndEditPaths();
    void employeePasswordKeptOrReplaced();
    void employeeRenameWithPhoto();
    void customerAndSupplierRoundTrip();
    void overLongValueStoresNothing();
};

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
    QCOMPARE(tree.size(), 3);
    QCOMPARE(personKindText(tree[0].kind), QStringLiteral("员工信息"));
    QCOMPARE(personKindText(tree[1].kind), QStringLiteral("客户信息"));
    QCOMPARE(personKindText(tree[2].kind), QStringLiteral("供货商信息"));
    QCOMPARE(tree[0].groups.size(), 2);
    QCOMPARE(tree[0].groups[0].text, QStringLiteral("男"));
    QCOMPARE(tree[0].groups[0].names, QStringList({QStringLiteral("张三"), QStringLiteral("王五")}));
    QCOMPARE(tree[0].groups[1].names, QStringList({QStringLiteral("李四")}));
    // Every place is a group, with or without records.
    QCOMPARE(tree[1].groups.size(), 3);
    QCOMPARE(tree[1].groups[0].text, QStringLiteral("北京市"));
    QCOMPARE(tree[1].groups[0].names, QStringList({QStringLiteral("丙公司")}));
    QCOMPARE(tree[1].groups[1].names, QStringList({QStringLiteral("甲公司")}));
    QVERIFY(tree[1].groups[2].names.isEmpty());
    QCOMPARE(tree[2].groups[2].names, QStringList({QStringLiteral("丁厂")}));

    // The place-less customer and the sex-less employee are listed from the root.
    QCOMPARE(names(listPeople(db, PersonKind::Customers, {})).size(), 3);
    QCOMPARE(names(listPeople(db, PersonKind::Employees, {})),
             QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")}));
}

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
        PersonFilter filter{c.search, c.level, QString::fromUtf8(c.text)};
        QCOMPARE(names(listPeople(db, PersonKind::Customers, filter)), c.expected);
    }
    const QList<QStringList> rows = listPeople(db, PersonKind::Customers, {false, 2, QStringLiteral("海宝")});
    QCOMPARE(rows[0].size(), 12);
    QCOMPARE(rows[0][3], QStringLiteral("北京市"));
    QCOMPARE(rows[0][6], QStringLiteral("海宝"));
    QCOMPARE(rows[0][7], QString()); // NULL reads as empty
    addSupplier(db, QStringLiteral("丁厂"), QStringLiteral("天津市"));
    QCOMPARE(listPeople(db, PersonKind::Suppliers, {})[0].size(), 7);
}

void TestPersonnel::deleteByNameGroupAndAll()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    addEmployee(db, QStringLiteral("张三"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("张三"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("王五"), QStringLiteral("男"));
    addEmployee(db, QStringLiteral("李四"), QStringLiteral("女"));
    QCOMPARE(countToDelete(db, PersonKind::Employees, DeleteScope::Name, QStringLiteral("张三")), 2);
    QCOMPARE(markDeleted(db, PersonKind::Employees, DeleteScope::Name, QStringLiteral("张三")), 2);
    QCOMPARE(markDeleted(db, PersonKind::Employees, DeleteScope::Name, QStringLiteral("无此人")), 0);
    QCOMPARE(countToDelete(db, PersonKind::Employees, DeleteScope::Group, QStringLiteral("男")), 1);
    QCOMPARE(markDeleted(db, PersonKind::Employees, DeleteScope::Group, QStringLiteral("男")), 1);
    QCOMPARE(names(listPeople(db, PersonKind::Employees, {})), QStringList({QStringLiteral("李四")}));
    addCustomer(db, QStringLiteral("甲"), QStringLiteral("上海市"));
    addCustomer(db, QStringLiteral("乙"), QStringLiteral("北京市"));
    QCOMPARE(countToDelete(db, PersonKind::Customers, DeleteScope::All, QString()), 2);
    QCOMPARE(markDeleted(db, PersonKind::Customers, DeleteScope::All, QString()), 2);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=1")), 2);
    // Soft delete only: the rows are still there.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Employees")), 4);
}

void TestPersonnel::employeeNewAndEditPaths()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    EmployeeSave save;
    save.values = {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("30"), QStringLiteral("123"),
                   QStringLiteral("北京"), QStringLiteral("z@x.cn"), QStringLiteral("录入员"), QStringLiteral("简介"), {}};
    const qint64 first = saveEmployee(db, std::nullopt, save);
    const auto loaded = loadEmployee(db, QStringLiteral("张三"));
    QVERIFY(loaded);
    QCOMPARE(loaded->role, QStringLiteral("录入员"));
    QCOMPARE(loaded->introduction, QStringLiteral("简介"));
    QVERIFY(loaded->photo.isEmpty());
    QVERIFY(verifyPassword(storedHash(db, first), QString()));

    // Edit: the row of the editor's name is updated.
    save.values.age = QStringLiteral("31");
    QCOMPARE(saveEmployee(db, QStringLiteral("张三"), save), first);
    QCOMPARE(loadEmployee(db, QStringLiteral("张三"))->age, QStringLiteral("31"));
    // The second 确定 of one dialog saves as new: a copy.
    const qint64 copy = saveEmployee(db, std::nullopt, save);
    QVERIFY(copy != first);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_NAME='张三'")), 2);
    // Two of one name: the lowest key is loaded and updated.
    save.values.phone = QStringLiteral("999");
    QCOMPARE(saveEmployee(db, QStringLiteral("张三"), save), first);
    // An edited name that is gone: inserted anew.
    QVERIFY(!loadEmployee(db, QStringLiteral("无此人")));
    QVERIFY(saveEmployee(db, QStringLiteral("无此人"), save) > copy);
}

void TestPersonnel::employeePasswordKeptOrReplaced()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    EmployeeSave save;
    save.values.name = QStringLiteral("clerk");
    save.password = QStringLiteral("Secret");
    const qint64 id = saveEmployee(db, std::nullopt, save);
    const QString hash = storedHash(db, id);
    QVERIFY(hash != QStringLiteral("Secret"));
    QVERIFY(verifyPassword(hash, QStringLiteral("Secret")));

    save.password.reset(); // left untouched
    saveEmployee(db, QStringLiteral("clerk"), save);
    QCOMPARE(storedHash(db, id), hash);

    save.password = QString(); // explicitly the empty password
    saveEmployee(db, QStringLiteral("clerk"), save);
    QVERIFY(verifyPassword(storedHash(db, id), QString()));
    QVERIFY(!verifyPassword(storedHash(db, id), QStringLiteral("Secret")));
}

void TestPersonnel::employeeRenameWithPhoto()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    EmployeeSave save;
    save.values.name = QStringLiteral("张三");
    save.photo = QByteArray("old photo bytes");
    const qint64 id = saveEmployee(db, std::nullopt, save);
    EmployeeSave other;
    other.values.name = QStringLiteral("后来者"); // a newer row: a "highest key" lookup would hit it
    saveEmployee(db, std::nullopt, other);

    save.values.name = QStringLiteral("张三丰");
    save.photo = QByteArray("new\0photo", 9);
    QCOMPARE(saveEmployee(db, QStringLiteral("张三"), save), id);
    QCOMPARE(loadEmployee(db, QStringLiteral("张三丰"))->photo, QByteArray("new\0photo", 9));
    QVERIFY(loadEmployee(db, QStringLiteral("后来者"))->photo.isEmpty());

    save.photo.reset(); // saving without a new photo keeps it
    save.values.age = QStringLiteral("40");
    saveEmployee(db, QStringLiteral("张三丰"), save);
    QCOMPARE(loadEmployee(db, QStringLiteral("张三丰"))->photo, QByteArray("new\0photo", 9));
}

void TestPersonnel::customerAndSupplierRoundTrip()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    CustomerRecord c{QStringLiteral("甲公司"), QStringLiteral("南京路1号"), QStringLiteral("上海市"), QStringLiteral("王"),
                     QStringLiteral("139"),   QStringLiteral("200000"),   QStringLiteral("a@b.cn"), QStringLiteral("021"),
                     QStringLiteral("批结"),   QStringLiteral("是"),       QStringLiteral("进"),     QStringLiteral("收"),
                     QStringLiteral("业")};
    const qint64 id = saveCustomer(db, std::nullopt, c);
    const auto back = loadCustomer(db, QStringLiteral("甲公司"));
    QVERIFY(back);
    QCOMPARE(back->payMode, QStringLiteral("批结"));
    QCOMPARE(back->preorder, QStringLiteral("是"));
    QCOMPARE(back->postalCode, QStringLiteral("200000"));
    QCOMPARE(back->tradePrincipal, QStringLiteral("业"));
    c.place.clear();
    QCOMPARE(saveCustomer(db, QStringLiteral("甲公司"), c), id);
    QCOMPARE(loadCustomer(db, QStringLiteral("甲公司"))->place, QString());

    SupplierRecord s{QStringLiteral("丁厂"), QStringLiteral("022"), QStringLiteral("天津路"), QStringLiteral("天津市"),
                     QStringLiteral("138"), QStringLiteral("孙"), QStringLiteral("老供货商")};
    const qint64 sid = saveSupplier(db, std::nullopt, s);
    QCOMPARE(loadSupplier(db, QStringLiteral("丁厂"))->remark, QStringLiteral("老供货商"));
    s.name = QStringLiteral("丁厂二");
    QCOMPARE(saveSupplier(db, QStringLiteral("丁厂"), s), sid);
    QVERIFY(!loadSupplier(db, QStringLiteral("丁厂")));
    QCOMPARE(loadSupplier(db, QStringLiteral("丁厂二"))->principal, QStringLiteral("孙"));
}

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
    e.photo = QByteArray("photo");
    QVERIFY_THROWS_EXCEPTION(DbError, saveEmployee(db, std::nullopt, e));
    SupplierRecord s;
    s.name = QString(51, QChar(0x5382));
    QVERIFY_THROWS_EXCEPTION(DbError, saveSupplier(db, std::nullopt, s));
    QCOMPARE(count(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM Customers) + (SELECT COUNT(*) FROM Employees) "
                                      "+ (SELECT COUNT(*) FROM Manufactory)")),
             0);
}

QTEST_GUILESS_MAIN(TestPersonnel)
#include "tst_personnel.moc"
