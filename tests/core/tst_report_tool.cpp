/*
 * Runs the report program as a separate process against a scratch database holding one clerk, one
 * supplier, one customer, one specification and three bills. It checks that the CSV the program
 * writes is byte for byte what csvBytes makes of the rows runListing gives for the same listing
 * and filter. Each data row passes the program's own options, and the test rebuilds the matching
 * ListingFilter by hand, so the two must be changed together when an option is added. A second run
 * to an .xlsx path checks only that a zip archive comes out. A last test checks that a misspelt
 * listing name is refused.
 */
#include "BooksFixture.h"
#include "ScratchDatabase.h"
#include "analysis/ListingTable.h"
#include "data/CsvText.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Analysis;
using namespace BooksFixture;

namespace {

// The database options of the report program for the scratch database.
QStringList databaseOptions(const ScratchDatabase &scratch)
{
    // Builds the connection options from the engine: a file path for SQLite, otherwise host:port,
    // database and user, with no password option.
    const ConnectionParams p = scratch.params();
    if (p.engine == Engine::SQLite)
        return {QStringLiteral("--file"), p.filePath};
    return {QStringLiteral("--server"), QStringLiteral("%1:%2").arg(p.host).arg(p.port), QStringLiteral("--database"),
            p.database, QStringLiteral("--user"), p.user};
}

// Collects the text of every row of a listing table in row order, the form csvBytes takes.
QList<QStringList> tableRows(const TableSource &table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows << table.rowTexts(r);
    return rows;
}

} // namespace

class TestReportTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesWhatTheGridShows_data();
    void writesWhatTheGridShows();
    void refusesUnknownListing();
};

void TestReportTool::writesWhatTheGridShows_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines"); // of the file: header, rows, total line
    // The unfiltered profit listing expects 4 lines, and each of the three filtered rows expects
    // 2; the same count is checked against the table runListing returns.
    QTest::newRow("profit") << QStringList{QStringLiteral("--listing"), QStringLiteral("profit")}
                            << int(ListingKind::SalesProfit) << 4;
    QTest::newRow("stock of a series") << QStringList{QStringLiteral("--listing"), QStringLiteral("stock"),
                                                      QStringLiteral("--series"), QStringLiteral("果汁")}
                                       << int(ListingKind::Stock) << 2;
    QTest::newRow("sales of a period")
        << QStringList{QStringLiteral("--listing"), QStringLiteral("sales"), QStringLiteral("--from"),
                       QStringLiteral("2024-05-01"), QStringLiteral("--to"), QStringLiteral("2024-05-01")}
        << int(ListingKind::Sales) << 2;
    // None of the bills added below has the serial none, so this row checks what is written when
    // the filter leaves no bill.
    QTest::newRow("nothing listed") << QStringList{QStringLiteral("--listing"), QStringLiteral("profit"),
                                                   QStringLiteral("--serial"), QStringLiteral("none")}
                                    << int(ListingKind::SalesProfit) << 2;
}

void TestReportTool::writesWhatTheGridShows()
{
    QFETCH(QStringList, options);
    QFETCH(int, kind);
    QFETCH(int, lines);

    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    // Two purchases of the same specification at very different prices, then one sale of it on the
    // day the sales-period row filters on.
    const qint64 clerk = addEmployee(db, QStringLiteral("张三"));
    const qint64 supplier = addSupplier(db, QStringLiteral("丁厂"));
    const qint64 customer = addCustomer(db, QStringLiteral("甲公司"));
    const qint64 juice = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
    const qint64 p1 = addBill(db, Books::BillType::Purchase, QStringLiteral("P1"), supplier, clerk,
                              QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    addLine(db, p1, juice, yuan("5"), 10, 10);
    const qint64 p2 = addBill(db, Books::BillType::Purchase, QStringLiteral("P2"), supplier, clerk,
                              QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    addLine(db, p2, juice, yuan("1006"), 10, 10);
    const qint64 s1 = addBill(db, Books::BillType::Sale, QStringLiteral("S1"), customer, clerk,
                              QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    addLine(db, s1, juice, yuan("8"), 15, 10);

    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("listing.csv"));
    QProcess tool;
    // The program path is fixed at build time by MIREVO_REPORT_PROGRAM; this run and the one below
    // differ only in the output path's extension.
    tool.start(QStringLiteral(MIREVO_REPORT_PROGRAM),
               databaseOptions(scratch) + options + QStringList{QStringLiteral("--output"), output});
    QVERIFY(tool.waitForFinished(60000));
    // If the program fails, its standard error becomes the test's failure message.
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    // The same rows and texts the window's grid shows.
    ListingFilter filter;
    if (options.contains(QStringLiteral("--series")))
        filter.product = ProductCondition{CatalogueLevel::Series, QStringLiteral("果汁"), false};
    // Mirrors a one-day --from and --to as a range from the day's first to its last millisecond,
    // so the sale at 10:00 that day falls inside.
    if (options.contains(QStringLiteral("--from")))
        filter.dates = DateRange{QDateTime(QDate(2024, 5, 1), QTime(0, 0)),
                                 QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59, 999))};
    if (options.contains(QStringLiteral("--serial")))
        filter.serial = QStringLiteral("none");
    // csvBytes of these rows is the expected file, byte order mark included, which the next line
    // checks on its own.
    const QList<QStringList> rows = tableRows(runListing(db, ListingKind(kind), filter).table);
    QCOMPARE(rows.size(), lines);
    QCOMPARE(written, csvBytes(rows));
    QVERIFY(written.startsWith(csvByteOrderMark()));
    // Only the unfiltered profit row expects more than 2 lines, so only it is checked for a quoted
    // thousands-separated amount and the total line.
    if (kind == int(ListingKind::SalesProfit) && lines > 2) {
        // An amount with a thousands separator is quoted.
        QVERIFY(written.contains("\"-￥4,990.00\""));
        QVERIFY(written.contains(QStringLiteral("总计毛利润：").toUtf8()));
    }

    const QString xlsx = dir.filePath(QStringLiteral("listing.xlsx"));
    tool.start(QStringLiteral(MIREVO_REPORT_PROGRAM),
               databaseOptions(scratch) + options + QStringList{QStringLiteral("--output"), xlsx});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QFile sheet(xlsx);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // An .xlsx file is a zip archive, whose first two bytes are PK; its cells are not checked.
    QVERIFY(sheet.read(2) == "PK");
}

void TestReportTool::refusesUnknownListing()
{
    QProcess tool;
    // No database options are given; the test expects exit code 2 and a standard error message
    // that names --listing for the unknown listing profits.
    tool.start(QStringLiteral(MIREVO_REPORT_PROGRAM), {QStringLiteral("--listing"), QStringLiteral("profits"),
                                                       QStringLiteral("--output"), QStringLiteral("x.csv")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(tool.readAllStandardError().contains("--listing"));
}

QTEST_GUILESS_MAIN(TestReportTool)
#include "tst_report_tool.moc"
