/*
 * Tests of the operation log readers and the staff-by-sex tree against a scratch database.
 * LogFixture writes five employees and nine log rows placed on each boundary of one fixed period,
 * and each test builds its own fixture. A LogFilter then selects all rows, one sex, one employee
 * key or a search, and results are compared by their operation texts. Reading is checked page by
 * page with readLogPage, where each page resumes after the last row of the previous one, and in a
 * single call with readWholeLog.
 */
#include "ScratchDatabase.h"
#include "admin/OperationLog.h"
#include "admin/StaffBySex.h"
#include "data/Query.h"

#include <QTest>

using namespace Admin;

namespace {

// Adds an employee and returns its E_ID; a nonzero exist marks the employee deleted.
qint64 addEmployee(Database &db, const QString &name, const QString &sex, int exist = 0)
{
    return Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX, E_EXIST) VALUES (:n, :s, :e)"))
        .bind(QStringLiteral(":n"), name)
        .bind(QStringLiteral(":s"), sex)
        .bind(QStringLiteral(":e"), exist)
        .execInsert(QStringLiteral("E_ID"));
}

// Adds a log row for an employee key, which need not exist in Employees, and returns its L_ID.
qint64 addLog(Database &db, qint64 employee, const QDateTime &at, const QString &text)
{
    return Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_DATE, L_OPERATE) VALUES (:e, :d, :t)"))
        .bind(QStringLiteral(":e"), employee)
        .bind(QStringLiteral(":d"), at)
        .bind(QStringLiteral(":t"), text)
        .execInsert(QStringLiteral("L_ID"));
}

// Builds a timestamp within one fixed month, so fixtures vary only the day and the time of day.
QDateTime at(int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2003, 11, day), QTime(h, m, s));
}

QStringList operations(const QList<LogRow> &rows)
{
    QStringList list;
    for (const LogRow &row : rows)
        list << row.operation;
    return list;
}

// 张三 and 王五 (men), 李四 (a woman), 钱七 (a man marked deleted); two
// employees named 张三.
struct LogFixture
{
    ScratchDatabase scratch;
    Database db;
    qint64 zhang = 0, li = 0, wang = 0, qian = 0, zhang2 = 0;

    // Insertion order fixes the keys 1 to 5 used by the filters table. Log rows are added out of
    // time order, so key order and time order differ.
    LogFixture()
    {
        scratch.open(db);
        zhang = addEmployee(db, QStringLiteral("张三"), QStringLiteral("男"));
        li = addEmployee(db, QStringLiteral("李四"), QStringLiteral("女"));
        wang = addEmployee(db, QStringLiteral("王五"), QStringLiteral("男"));
        qian = addEmployee(db, QStringLiteral("钱七"), QStringLiteral("男"), 1);
        zhang2 = addEmployee(db, QStringLiteral("张三"), QStringLiteral("女"));
        addLog(db, zhang, at(15, 9, 0), QStringLiteral("z-before"));        // the day before the period
        addLog(db, zhang, at(16, 0, 0), QStringLiteral("z-start"));         // the period's first second
        addLog(db, li, at(16, 10, 0), QStringLiteral("l-张三看过"));         // operation names 张三
        addLog(db, wang, at(16, 16, 6, 54), QStringLiteral("w-end"));       // the To picker's own second
        addLog(db, wang, at(16, 16, 6, 55), QStringLiteral("w-after"));     // later that day: outside
        addLog(db, qian, at(16, 12, 0), QStringLiteral("q-deleted"));       // deleted employee
        addLog(db, zhang2, at(16, 11, 0), QStringLiteral("z2-other"));
        addLog(db, li, at(17, 8, 0), QStringLiteral("l-张三 later"));        // text matches, period does not
        addLog(db, 999, at(16, 9, 0), QStringLiteral("nobody"));            // no employee row
    }
};

} // namespace

class TestOperationLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeOfStaffBySex();
    void filters_data();
    void filters();
    void windowsFollowOneAnother();
    void textIsMatchedLiterally();
    void deleteTellsWhetherARowWent();
};

void TestOperationLog::treeOfStaffBySex()
{
    LogFixture f;
    // The deleted employee is left out, so each sex has two members in key order. The second
    // employee with the same name appears as a separate member of the second group.
    const QList<SexGroup> groups = staffBySex(f.db);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].sex, QStringLiteral("男"));
    QCOMPARE(groups[0].members.size(), 2);
    QCOMPARE(groups[0].members[0].id, f.zhang);
    QCOMPARE(groups[0].members[1].id, f.wang);
    QCOMPARE(groups[1].sex, QStringLiteral("女"));
    QCOMPARE(groups[1].members.size(), 2);
    QCOMPARE(groups[1].members[1].id, f.zhang2);
    QCOMPARE(groups[1].members[1].name, QStringLiteral("张三"));
}

void TestOperationLog::filters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("employee"); // 1 张三, 2 李四, 3 王五, 5 the second 张三
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const int all = int(LogFilter::Kind::All), sex = int(LogFilter::Kind::Sex), one = int(LogFilter::Kind::Employee),
              search = int(LogFilter::Kind::Search);
    // The All kind lists in key order, not time order, and ignores the period. It drops only rows
    // whose employee is deleted or has no row.
    QTest::newRow("root: live employees only")
        << all << QString() << 0 << QString()
        << QStringList{"z-before", "z-start", "l-张三看过", "w-end", "w-after", "z2-other", "l-张三 later"};
    // Sex and Employee filters also ignore the period, so z-before and w-after are included.
    QTest::newRow("men") << sex << QStringLiteral("男") << 0 << QString()
                         << QStringList{"z-before", "z-start", "w-end", "w-after"};
    QTest::newRow("women") << sex << QStringLiteral("女") << 0 << QString()
                           << QStringList{"l-张三看过", "z2-other", "l-张三 later"};
    // Key 1 returns only the first employee of that name, not the namesake with key 5.
    QTest::newRow("one employee by key, not by name")
        << one << QString() << 1 << QString() << QStringList{"z-before", "z-start"};
    QTest::newRow("the namesake") << one << QString() << 5 << QString() << QStringList{"z2-other"};
    // A search lists in order of time.
    QTest::newRow("period, To's time of day included and nothing later")
        << search << QString() << 0 << QString() << QStringList{"z-start", "l-张三看过", "z2-other", "w-end"};
    // A search also matches the employee name: z-start and z2-other come from the two employees so
    // named, and l-张三看过 from its text. l-张三 later is outside the period.
    QTest::newRow("text in a name or an operation, inside the period only")
        << search << QString() << 0 << QStringLiteral("张三") << QStringList{"z-start", "l-张三看过", "z2-other"};
    QTest::newRow("text in an operation, letter case ignored")
        << search << QString() << 0 << QStringLiteral("W-E") << QStringList{"w-end"};
    QTest::newRow("text found nowhere") << search << QString() << 0 << QStringLiteral("xyz") << QStringList{};
}

void TestOperationLog::filters()
{
    QFETCH(int, kind);
    QFETCH(QString, sex);
    QFETCH(int, employee);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    LogFixture f;
    LogFilter filter;
    filter.kind = LogFilter::Kind(kind);
    filter.sex = sex;
    filter.employeeId = employee;
    // Every row sets the same period, but only the search rows use it, and its end is inclusive to
    // the second.
    filter.from = at(16, 0, 0);
    filter.to = at(16, 16, 6, 54);
    filter.text = text;
    // A page of 100 holds every row, so one page and the whole log must agree.
    QCOMPARE(operations(readLogPage(f.db, filter, nullptr, 100)), expected);
    QCOMPARE(operations(readWholeLog(f.db, filter)), expected);
}

void TestOperationLog::windowsFollowOneAnother()
{
    LogFixture f;
    // A null pointer starts from the beginning. Each later page is requested with the previous
    // page's last row and continues just past it.
    const QList<LogRow> first = readLogPage(f.db, LogFilter::all(), nullptr, 3);
    QCOMPARE(operations(first), QStringList({"z-before", "z-start", "l-张三看过"}));
    QCOMPARE(first[2].employee, QStringLiteral("李四"));
    QCOMPARE(first[2].at, at(16, 10, 0));
    const QList<LogRow> second = readLogPage(f.db, LogFilter::all(), &first.last(), 3);
    QCOMPARE(operations(second), QStringList({"w-end", "w-after", "z2-other"}));
    const QList<LogRow> last = readLogPage(f.db, LogFilter::all(), &second.last(), 3);
    QCOMPARE(operations(last), QStringList({"l-张三 later"}));
    // Past the last row the page comes back empty, which also ends the paging loop below.
    QVERIFY(readLogPage(f.db, LogFilter::all(), &last.last(), 3).isEmpty());

    // A search goes on in order of time, rows of one second in key order.
    const LogFilter period = LogFilter::search(at(15, 0, 0), at(17, 23, 0), QString());
    // This row gets a higher key than the existing row at the same second. A search places it
    // right after that row and before later times.
    addLog(f.db, f.wang, at(16, 10, 0), QStringLiteral("w-same-second"));
    QStringList seen;
    // Pages of two are read until one is empty. Ties within a second must be neither skipped nor
    // repeated across a page boundary.
    for (QList<LogRow> page = readLogPage(f.db, period, nullptr, 2); !page.isEmpty();
         page = readLogPage(f.db, period, &page.last(), 2))
        seen += operations(page);
    QCOMPARE(seen, QStringList({"z-before", "z-start", "l-张三看过", "w-same-second", "z2-other", "w-end", "w-after",
                                "l-张三 later"}));
}

void TestOperationLog::textIsMatchedLiterally()
{
    LogFixture f;
    addLog(f.db, f.zhang, at(16, 1, 0), QStringLiteral("100% done"));
    addLog(f.db, f.zhang, at(16, 2, 0), QStringLiteral("1000 done"));
    addLog(f.db, f.zhang, at(16, 3, 0), QStringLiteral("it's a_b"));
    const auto found = [&](const QString &text) {
        return operations(readLogPage(f.db, LogFilter::search(at(16, 0, 0), at(16, 23, 0), text), nullptr, 100));
    };
    // If % acted as a wildcard, 0% would also match 1000 done; only the literal text matches.
    QCOMPARE(found(QStringLiteral("0%")), QStringList{"100% done"});
    // The quote and the underscore are matched as themselves.
    QCOMPARE(found(QStringLiteral("'s a_")), QStringList{"it's a_b"});
    // a!b appears in no row, so nothing is found.
    QCOMPARE(found(QStringLiteral("a!b")), QStringList{});
}

void TestOperationLog::deleteTellsWhetherARowWent()
{
    LogFixture f;
    const QList<LogRow> rows = readLogPage(f.db, LogFilter::all(), nullptr, 100);
    // Deleting a row reports true the first time. A repeat, or key 0 which matches no row, reports
    // false, and the whole log then holds one row fewer.
    QVERIFY(deleteLogRow(f.db, rows[1].id));
    QVERIFY(!deleteLogRow(f.db, rows[1].id));
    QVERIFY(!deleteLogRow(f.db, 0));
    QCOMPARE(readWholeLog(f.db, LogFilter::all()).size(), rows.size() - 1);
}

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operation_log.moc"
