/*
 * Checks how failures become words for the user: readableDbError turns a driver message into a
 * text naming the entry plus a detail, withoutRowValues strips the row values a server quotes,
 * failureReport maps any exception_ptr to text and detail, and reportFailure shows them in an
 * error box. Secret is a value stored beside the refused one and must never reach either text. The
 * last two tests check that a read cut short by a failing row or by a lost connection throws
 * DbError instead of ending quietly.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/DriverMessage.h"
#include "data/Money.h"
#include "data/Query.h"
#include "shell/FailureReport.h"

#include <QTest>

#include <new>
#include <stdexcept>

namespace {

// What an editor would store besides the refused value: a password hash.
const QString Secret = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2VjcmV0c2FsdA$aGFzaGVkcGFzc3dvcmQ");

// Returns the driver message of the DbError the query throws, or a null QString if it ran, which
// callers take to mean the database accepted the value.
QString driverMessageOf(Query &&q)
{
    try {
        q.exec();
    } catch (const DbError &e) {
        return e.driverMessage();
    }
    return QString();
}

} // namespace

class TestErrorReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overLongTextNamesItsEntry_data();
    void overLongTextNamesItsEntry();
    void rowValuesNeverShow_data();
    void rowValuesNeverShow();
    void otherFailuresShowTheDriversText();
    void failureByKind_data();
    void failureByKind();
    void reportShowsTheErrorBox();
    void readStoppedByAFailingRowThrows();
    void readStoppedByALostConnectionThrows();
};

void TestErrorReports::overLongTextNamesItsEntry_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    // Each row names a table, a text column, that column's length limit and the text the user
    // should see.
    QTest::newRow("e-mail") << "Employees" << "E_EMAIL" << 150 << "“电子邮件”太长，最多只能输入150个字符。";
    QTest::newRow("age") << "Employees" << "E_AGE" << 2 << "“年龄”太长，最多只能输入2个字符。";
    QTest::newRow("postal code") << "Customers" << "C_POSTALCODE" << 6 << "“邮政编码”太长，最多只能输入6个字符。";
    QTest::newRow("supplier") << "Manufactory" << "M_NAME" << 50 << "“供货商名称”太长，最多只能输入50个字符。";
    // Position's P_Name and Products' P_NAME differ in letter case only.
    QTest::newRow("place") << "Position" << "P_Name" << 10 << "“地点”太长，最多只能输入10个字符。";
    QTest::newRow("product") << "Products" << "P_NAME" << 150 << "“产品名称”太长，最多只能输入150个字符。";
    QTest::newRow("specification") << "ProductSpec" << "PSC_SPEC" << 50 << "“产品规格”太长，最多只能输入50个字符。";
}

void TestErrorReports::overLongTextNamesItsEntry()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, limit);
    QFETCH(QString, text);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // One character more than the column allows.
    const QString tooLong(limit + 1, QChar(u'长'));
    // The refused row carries a secret in another column, as an employee
    // row carries the password hash.
    const bool employee = table == QLatin1String("Employees");
    // Employee rows also fill E_NAME and E_PASSWORD, so the refused row carries Secret; other
    // tables insert the tested column alone.
    const QString sql = employee ? QStringLiteral("INSERT INTO Employees (E_NAME, E_PASSWORD, %1) VALUES ('张三', :secret, :v)").arg(column)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, column);
    Query insert(db, sql);
    if (employee)
        insert.bind(QStringLiteral(":secret"), Secret);
    insert.bind(QStringLiteral(":v"), tooLong);
    const QString message = driverMessageOf(std::move(insert));
    QVERIFY2(!message.isEmpty(), "the database took an over-long text");
    // The server shows the first 64 bytes of each value of the row.
    const QString secretStart = Secret.left(30);
    // Unless the raw PostgreSQL message really holds the secret, the checks below could not fail
    // and would prove nothing.
    if (employee && db.engine() == Engine::PostgreSQL)
        QVERIFY2(message.contains(secretStart), "the server no longer shows the failing row: the test proves nothing");

    const ReadableDbError readable = readableDbError(message);
    QCOMPARE(readable.text, text);
    QVERIFY(!readable.detail.isEmpty());
    // The detail must hide both the secret and the entered text, yet still name the failed check.
    QVERIFY2(!readable.detail.contains(secretStart), qPrintable(readable.detail));
    QVERIFY2(!readable.detail.contains(tooLong.left(limit)), qPrintable(readable.detail));
    QVERIFY2(readable.detail.contains(QStringLiteral("check"), Qt::CaseInsensitive), qPrintable(readable.detail));
}

void TestErrorReports::rowValuesNeverShow_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // head is the server's error line and tail the SQL-state line the Qt driver adds after it.
    const QString head = QStringLiteral("ERROR:  new row for relation \"employees\" violates check constraint "
                                        "\"employees_e_age_check\"\n");
    const QString tail = QStringLiteral("\n(23514) QPSQL: Unable to create query");
    // The whole DETAIL line with its values goes, leaving head and tail joined by one line break.
    QTest::newRow("failing row")
        << head + QStringLiteral("DETAIL:  Failing row contains (1, 张三, 123, ") + Secret + QStringLiteral(").") + tail
        << head.trimmed() + tail;
    // Values holding line breaks and a fake SQL-state line must still be cut up to the real last
    // line.
    QTest::newRow("line breaks and a look-alike of the last line in the values")
        << head + QStringLiteral("DETAIL:  Failing row contains (1, a).\n(23514) b, ") + Secret
               + QStringLiteral(",\nmore).") + tail
        << head.trimmed() + tail;
    QTest::newRow("duplicate key")
        << QStringLiteral("ERROR:  duplicate key value violates unique constraint \"ix\"\nDETAIL:  Key (e_password)=(")
               + Secret + QStringLiteral(") already exists.\n(23505) QPSQL: Unable to create query")
        << QStringLiteral("ERROR:  duplicate key value violates unique constraint \"ix\"\n(23505) QPSQL: Unable to create query");
    // With no SQL-state line after it, everything from DETAIL to the end is removed.
    QTest::newRow("no SQL state after it")
        << head + QStringLiteral("DETAIL:  Failing row contains (") + Secret + QStringLiteral(").")
        << head.trimmed();
    // A message without a DETAIL part comes through unchanged.
    QTest::newRow("nothing to strip") << QStringLiteral("CHECK constraint failed: length(E_AGE) <= 2 Unable to fetch row")
                                      << QStringLiteral("CHECK constraint failed: length(E_AGE) <= 2 Unable to fetch row");
}

void TestErrorReports::rowValuesNeverShow()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withoutRowValues(message), shown);
    const ReadableDbError readable = readableDbError(message);
    QVERIFY(!readable.text.contains(Secret));
    QVERIFY(!readable.detail.contains(Secret));
}

void TestErrorReports::otherFailuresShowTheDriversText()
{
    // A failure that is no known check is shown in the driver's own words with an empty detail.
    const QString driver = QStringLiteral("ERROR:  relation \"nothing\" does not exist\n(42P01) QPSQL: Unable to create query");
    QCOMPARE(readableDbError(driver).text, driver);
    QCOMPARE(readableDbError(driver).detail, QString());
    // A check the program does not know of, and a column no entry shows.
    const QString unknown = QStringLiteral("ERROR:  new row for relation \"accounttype\" violates check constraint "
                                           "\"accounttype_ac_type_check\"");
    QCOMPARE(readableDbError(unknown).text, unknown);
    // A driver that says nothing still gives the box words.
    QVERIFY(!readableDbError(QString()).text.isEmpty());
    QVERIFY(!readableDbError(QStringLiteral(" \n")).text.trimmed().isEmpty());
}

void TestErrorReports::failureByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::newRow("database") << 0 << "“电子邮件”太长，最多只能输入150个字符。"
                              << "CHECK constraint failed: length(E_EMAIL) <= 150";
    QTest::newRow("silent database") << 1 << "数据库操作失败，数据库没有给出原因。" << "";
    QTest::newRow("memory") << 2 << "内存不足，操作没有完成。请关闭一些窗口或程序后再试。" << "";
    QTest::newRow("money beyond its range") << 3 << "数值超出了允许的范围，操作没有完成。"
                                            << "amount of money out of range";
    QTest::newRow("any other") << 4 << "操作没有完成：程序遇到了意外的错误。" << "out of memory while hashing a password";
    QTest::newRow("not even an exception class") << 5 << "操作没有完成：程序遇到了意外的错误。" << "";
}

void TestErrorReports::failureByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    std::exception_ptr failure;
    try {
        // Kinds 0 to 5 follow the data rows: DbError with and without a message, bad_alloc, a
        // Money overflow, a runtime_error and a thrown int that is no exception class.
        switch (kind) {
        case 0:
            throw DbError(QStringLiteral("CHECK constraint failed: length(E_EMAIL) <= 150"));
        case 1:
            throw DbError(QString());
        case 2:
            throw std::bad_alloc();
        case 3:
            (void)(Money::fromYuan(90000000000) + Money::fromYuan(90000000000));
            QFAIL("money went beyond its range without a word");
        case 4:
            throw std::runtime_error("out of memory while hashing a password");
        default:
            throw 42;
        }
    } catch (...) {
        // Whatever was thrown is kept as an exception_ptr, the form failureReport takes.
        failure = std::current_exception();
    }
    const FailureReport report = failureReport(failure);
    QCOMPARE(report.text, text);
    QCOMPARE(report.detail, detail);
}

void TestErrorReports::reportShowsTheErrorBox()
{
    // boxes records each error box's text and detail instead of showing it.
    RecordingMessages boxes;
    reportFailure(std::make_exception_ptr(std::overflow_error("amount of money out of range")));
    // An empty exception_ptr still gives the general text, with an empty detail.
    reportFailure(std::exception_ptr());
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("error: 数值超出了允许的范围，操作没有完成。"),
                                       QStringLiteral("error: 操作没有完成：程序遇到了意外的错误。")}));
    QCOMPARE(boxes.errorDetails, QStringList({QStringLiteral("amount of money out of range"), QString()}));
}

void TestErrorReports::readStoppedByAFailingRowThrows()
{
    ScratchDatabase scratch;
    Database db;
    // No schema is needed, since the query builds its own rows.
    scratch.open(db, /*withSchema=*/false);
    // Five rows; the third cannot be computed.
    Query q(db, db.engine() == Engine::SQLite
                    ? QStringLiteral("WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 5) "
                                     "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n END AS v FROM t")
                    : QStringLiteral("SELECT CASE WHEN n = 3 THEN 1 / (n - 3) ELSE n END AS v "
                                     "FROM generate_series(1, 5) AS n"));
    // Row 3 cannot be computed: on SQLite the absolute value of the smallest 64-bit integer
    // overflows, on PostgreSQL 1 / (n - 3) divides by zero.
    q.exec();
    QList<qint64> read;
    try {
        while (q.next())
            read << q.integer(QStringLiteral("v"));
        QFAIL("the read ended early without an error");
    } catch (const DbError &e) {
        QVERIFY(!e.driverMessage().isEmpty());
    }
    // Only the rows before the failing one were read: 1 and 2.
    QCOMPARE(read, QList<qint64>({1, 2}));

    // A read to its end is no failure.
    Query all(db, QStringLiteral("SELECT 1 AS v UNION ALL SELECT 2"));
    // A read that ends normally gives two rows, then false, and throws nothing.
    all.exec();
    QVERIFY(all.next());
    QVERIFY(all.next());
    QVERIFY(!all.next());
}

void TestErrorReports::readStoppedByALostConnectionThrows()
{
    // The embedded engine has no server session to end, so the test only runs on PostgreSQL.
    if (testEngine() != Engine::PostgreSQL)
        QSKIP("the embedded database has no connection to lose");
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    Query session(db, QStringLiteral("SELECT pg_backend_pid() AS pid"));
    session.exec();
    QVERIFY(session.next());
    // The session's backend pid lets the admin connection end exactly this session.
    const qint64 pid = session.integer(QStringLiteral("pid"));
    // More rows than the connection holds on its way: the server is still
    // sending when its session ends.
    Query q(db, QStringLiteral("SELECT n, repeat('x', 200) AS filler FROM generate_series(1, 2000000) AS n"));
    // 2000000 rows with 200 characters of filler each are far more than arrive at once, so rows
    // are still pending when the session ends.
    q.exec();
    QVERIFY(q.next());
    Database admin;
    ConnectionParams server = scratch.params();
    // The admin connection uses the server's postgres database, not the scratch one whose session
    // it ends.
    server.database = QStringLiteral("postgres");
    admin.open(server);
    Query(admin, QStringLiteral("SELECT pg_terminate_backend(:pid)")).bind(QStringLiteral(":pid"), pid).exec();
    qint64 read = 1;
    try {
        while (q.next())
            ++read;
        QFAIL("the read ended early without an error");
    } catch (const DbError &e) {
        QVERIFY(!e.driverMessage().isEmpty());
    }
    // Fewer rows than the query produces proves the read stopped when the connection was lost.
    QVERIFY(read < 2000000);
}

QTEST_GUILESS_MAIN(TestErrorReports)
#include "tst_error_reports.moc"
