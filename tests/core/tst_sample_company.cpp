/*
 * Fills scratch databases through SampleCompany::fill with people and places only, no
 * specifications, and checks the result with plain SQL. The cases check that the summary and the
 * tables hold the counts asked, with the place count capped and counted together with the 3 places
 * a scratch database already holds. They also check that names are distinct and start with a Han
 * character, that sexes and roles come from fixed sets, and that every partner's place exists. The
 * personnel tree must group the people, one seed must give one company, and a failing fill must
 * leave the tables as they were.
 */
#include "ScratchDatabase.h"
#include "data/Database.h"
#include "data/Query.h"
#include "masterdata/Personnel.h"
#include "masterdata/SampleCompany.h"
#include "shell/PasswordHash.h"

#include <QSet>
#include <QTest>

namespace {

// The argument is appended after FROM, so it can be a table or a table with a WHERE clause; -1
// means the query returned no row.
qint64 count(Database &db, const QString &from)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM ") + from);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Returns the first column of every row as text, in the query's own order.
QStringList column(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Zero specifications, so only staff, customers, suppliers and places are written.
SampleCompany::Options peopleOnly(int employees, int customers, int suppliers, int places)
{
    SampleCompany::Options options;
    options.employees = employees;
    options.customers = customers;
    options.suppliers = suppliers;
    options.places = places;
    options.specs = 0;
    return options;
}

} // namespace

// The people half of the sample company; the catalogue half is tested with
// the catalogue.
class TestSampleCompany : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillsStaffCustomersAndSuppliers_data();
    void fillsStaffCustomersAndSuppliers();
    void browserTreeShowsThePlaces();
    void sameSeedSameCompany();
    void failureLeavesNothing();
};

void TestSampleCompany::fillsStaffCustomersAndSuppliers_data()
{
    QTest::addColumn<int>("employees");
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("suppliers");
    QTest::addColumn<int>("places");
    QTest::addColumn<int>("placesAfter");
    // placesAfter is the Position row count after the fill: asking for 1 place leaves the 3
    // already there (summary 0), 10 gives 10 (7 new), and 99 stops at 32 (29 new).
    QTest::newRow("tiny") << 2 << 1 << 1 << 1 << 3;
    QTest::newRow("small") << 12 << 80 << 20 << 10 << 10;
    QTest::newRow("more places than cities") << 30 << 300 << 40 << 99 << 32;
}

void TestSampleCompany::fillsStaffCustomersAndSuppliers()
{
    QFETCH(int, employees);
    QFETCH(int, customers);
    QFETCH(int, suppliers);
    QFETCH(int, places);
    QFETCH(int, placesAfter);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);

    const SampleCompany::Summary summary =
        SampleCompany::fill(db, peopleOnly(employees, customers, suppliers, places));
    QCOMPARE(summary.employees, employees);
    QCOMPARE(summary.customers, customers);
    QCOMPARE(summary.suppliers, suppliers);
    // summary.places counts only the places added, hence the 3 subtracted from the table count.
    QCOMPARE(summary.places, placesAfter - 3);
    QCOMPARE(count(db, QStringLiteral("Employees WHERE E_EXIST=0")), employees);
    QCOMPARE(count(db, QStringLiteral("Customers WHERE C_EXIST=0")), customers);
    QCOMPARE(count(db, QStringLiteral("Manufactory WHERE M_EXIST=0")), suppliers);
    QCOMPARE(count(db, QStringLiteral("Position")), placesAfter);
    // With specs set to 0, not one specification may be written.
    QCOMPARE(count(db, QStringLiteral("ProductSpec")), 0);

    // Both sexes and both roles, however small the staff.
    QCOMPARE(count(db, QStringLiteral("Employees WHERE E_SEX NOT IN ('男', '女')")), 0);
    QVERIFY(count(db, QStringLiteral("Employees WHERE E_SEX='男'")) > 0);
    QVERIFY(count(db, QStringLiteral("Employees WHERE E_SEX='女'")) > 0);
    // Administrators must be present; the other allowed role may be missing from a small staff.
    QVERIFY(count(db, QStringLiteral("Employees WHERE E_POPEDOM='管理员'")) > 0);
    QCOMPARE(count(db, QStringLiteral("Employees WHERE E_POPEDOM NOT IN ('管理员', '录入员')")), 0);
    // Names are Chinese and distinct within their kind.
    for (const QString &sql : {QStringLiteral("SELECT E_NAME FROM Employees"), QStringLiteral("SELECT C_NAME FROM Customers"),
                               QStringLiteral("SELECT M_NAME FROM Manufactory")}) {
        const QStringList names = column(db, sql);
        // A duplicate name would make the set smaller than the list.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // Only each name's first character is checked for Han script.
        for (const QString &name : names)
            QVERIFY2(name.front().script() == QChar::Script_Han, qPrintable(name));
    }
    // Everybody lives in one of the database's places.
    QCOMPARE(count(db, QStringLiteral("Customers WHERE C_POSITION NOT IN (SELECT P_Name FROM Position)")), 0);
    QCOMPARE(count(db, QStringLiteral("Manufactory WHERE M_POSITION NOT IN (SELECT P_Name FROM Position)")), 0);

    // Sample staff log in with the empty password.
    const QStringList hashes = column(db, QStringLiteral("SELECT E_PASSWORD FROM Employees"));
    // Only the first employee's hash is tried, once with the empty password and once with a wrong
    // one.
    QVERIFY(verifyPassword(hashes.first(), QString()));
    QVERIFY(!verifyPassword(hashes.first(), QStringLiteral("x")));
}

void TestSampleCompany::browserTreeShowsThePlaces()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    SampleCompany::fill(db, peopleOnly(20, 200, 30, 12));

    // Three roots are expected: staff summed over the first root's groups, and the customers under
    // twelve groups for the twelve places asked.
    const QList<PersonRoot> tree = loadPersonnelTree(db);
    QCOMPARE(tree.size(), 3);
    int employees = 0;
    for (const PersonGroup &group : tree[0].groups)
        employees += int(group.members.size());
    QCOMPARE(employees, 20);
    QCOMPARE(tree[1].groups.size(), 12);
    int customers = 0;
    for (const PersonGroup &group : tree[1].groups)
        customers += int(group.members.size());
    QCOMPARE(customers, 200);
}

void TestSampleCompany::sameSeedSameCompany()
{
    // Three separate databases, so each fill starts from the same state and the ordered C_ID and
    // E_ID lists line up.
    ScratchDatabase first, second, third;
    Database a, b, c;
    first.open(a);
    second.open(b);
    third.open(c);
    SampleCompany::Options options = peopleOnly(6, 30, 8, 6);
    options.seed = 7;
    SampleCompany::fill(a, options);
    SampleCompany::fill(b, options);
    options.seed = 8;
    SampleCompany::fill(c, options);
    // Name, address and phone are concatenated so one column compares all three; seed 8 must
    // change at least one customer.
    const QString sql = QStringLiteral("SELECT C_NAME || C_ADDR || C_PHONE FROM Customers ORDER BY C_ID");
    QCOMPARE(column(a, sql), column(b, sql));
    QVERIFY(column(a, sql) != column(c, sql));
    const QString staff = QStringLiteral("SELECT E_NAME FROM Employees ORDER BY E_ID");
    QCOMPARE(column(a, staff), column(b, staff));
}

void TestSampleCompany::failureLeavesNothing()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // Without a supplier table the fill fails after staff and customers.
    Query(db, QStringLiteral("DROP TABLE Manufactory")).exec();
    QVERIFY_THROWS_EXCEPTION(std::exception, SampleCompany::fill(db, peopleOnly(5, 10, 3, 8)));
    // Staff and customers written before the failure are gone and Position is back to its 3
    // starting rows, so the whole fill is undone together.
    QCOMPARE(count(db, QStringLiteral("Employees")), 0);
    QCOMPARE(count(db, QStringLiteral("Customers")), 0);
    QCOMPARE(count(db, QStringLiteral("Position")), 3);
}

QTEST_GUILESS_MAIN(TestSampleCompany)
#include "tst_sample_company.moc"
