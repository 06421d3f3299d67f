/*
 * Checks table export to spreadsheet and CSV files: the synchronous writers for how each kind of
 * cell comes out, and startTableExport for the background job with its window-modal progress
 * dialog. The background tests watch the returned BackgroundJob through signal spies, wait for
 * finished, then inspect the temporary folder, so success, cancellation, failure and closing the
 * parent window each must leave a known set of files. GatedTable holds the worker at a chosen row
 * so a test can act while an export is half done. The shown list of RecordingMessages is checked
 * for every message text that would appear.
 */
#include "RecordingMessages.h"
#include "SpreadsheetFiles.h"
#include "TestTables.h"
#include "data/BackgroundJob.h"
#include "data/GridExport.h"
#include "data/JobProgressDialog.h"
#include "data/StringGrid.h"
#include "data/TableExport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bound for every wait; the waits return as soon as their signal or condition arrives, so
// this only limits how long a hung export can stall a test.
constexpr int kWaitMs = 60000;

// A listing with every kind of cell; row 3 is a total line.
void fillTypedGrid(StringGrid &grid)
{
    // Cells are addressed column first, then row; row 0 holds the titles, so grid row r becomes
    // spreadsheet row r + 1 (grid row 1 is A2..F2).
    grid.setColCount(6);
    grid.setRowCount(4);
    const QStringList titles = {QStringLiteral("客户"), QStringLiteral("金额"), QStringLiteral("数量"),
                                QStringLiteral("时间"), QStringLiteral("日期"), QStringLiteral("编号")};
    for (int c = 0; c < titles.size(); ++c)
        grid.setCell(c, 0, titles.at(c));
    // The comma inside the name means the CSV round trip only matches if the writer quotes the
    // field.
    grid.setCell(0, 1, QStringLiteral("上海华联, 总店"));
    grid.setMoney(1, 1, Money::fromText(u"1234.5"));
    grid.setNumber(2, 1, 42);
    grid.setDateTime(3, 1, QDateTime(QDate(2003, 1, 1), QTime(16, 6, 36)));
    // A midnight value in its own column; the xlsx test expects it as the whole number 37623 with
    // a date-only format.
    grid.setDateTime(4, 1, QDateTime(QDate(2003, 1, 2), QTime(0, 0)));
    // 2^53 + 1 = 9007199254740993 has no exact double, so stored as a number it would read back as
    // 9007199254740992.
    grid.setNumber(5, 1, (qint64(1) << 53) + 1); // more digits than a spreadsheet number holds
    grid.setCell(0, 2, QStringLiteral("南京新百"));
    grid.setMoney(1, 2, Money::fromYuan(-5));
    grid.setNumber(2, 2, -3);
    grid.setCell(0, 3, QStringLiteral("合计"));
    // The total row leaves columns C to F empty, which the xlsx test checks as absent cells (C4).
    grid.setMoney(1, 3, Money::fromText(u"1229.5"));
}

// A table of `rows` data rows, enough that an export is still running when
// the test acts on it.
std::shared_ptr<const TableSource> largeTable(int rows)
{
    // Each row differs by its index, so the last row can be checked by value: row 19999 gives
    // 客户19999 and 19999 yuan.
    CellTable cells;
    cells.setColCount(3);
    cells.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        cells.setText(0, r, QStringLiteral("客户%1").arg(r));
        cells.setMoney(1, r, Money::fromYuan(r));
        cells.setNumber(2, r, r);
    }
    // Returned as a shared const snapshot so the background job can keep reading it after the
    // test's own reference is gone.
    return std::make_shared<GridSnapshot>(QStringList{QStringLiteral("客户"), QStringLiteral("金额"),
                                                      QStringLiteral("数量")},
                                          cells);
}

// Hidden and system files are listed too, so a leftover partial or temporary file of any kind
// fails the folder comparisons.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Searches the window's children recursively; it returns null once the dialog has been deleted,
// which the tests poll to see it gone.
JobProgressDialog *progressDialogOf(QWidget &window)
{
    return window.findChild<JobProgressDialog *>();
}

} // namespace

// Needed so TableFormat can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TableFormat)

class TestTableExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void xlsxHoldsAmountsAndNumbersAsNumbers();
    void csvHoldsTheTextsAsShown();
    void exportRunsInTheBackgroundWithProgress_data();
    void exportRunsInTheBackgroundWithProgress();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void failedExportShowsWhyAndLeavesNoFile_data();
    void failedExportShowsWhyAndLeavesNoFile();
    void closingTheWindowCancelsTheExport();
};

// Writes the typed grid straight through writeXlsxFile, without the background job, and reads the
// cells back by reference with their type, raw value and number format.
void TestTableExport::xlsxHoldsAmountsAndNumbersAsNumbers()
{
    StringGrid grid;
    fillTypedGrid(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed.xlsx"));
    QString error;
    QVERIFY2(writeXlsxFile(path, *grid.snapshot(), grid.colWidths(), QStringLiteral("客户"), &error), qPrintable(error));
    const QMap<QString, XlsxCell> cells = readXlsxCells(path);
    // The format every amount cell must carry: the currency sign as quoted text, a three-digit
    // padded integer part and a separate negative section.
    const QString money = QStringLiteral("\"￥\"#,000.00;-\"￥\"#,000.00");

    // Titles and names stay texts.
    QCOMPARE(readXlsx(path, 1, 6).first(), grid.table().first());
    // A text cell is either a shared string or an inline string; either passes.
    QVERIFY(cells[QStringLiteral("A2")].type == u"s" || cells[QStringLiteral("A2")].type == u"inlineStr");
    // Amounts are numbers in the money format, so a spreadsheet sums them.
    for (const auto &[ref, value] : {std::pair{"B2", "1234.5"}, {"B3", "-5"}, {"B4", "1229.5"}}) {
        const XlsxCell cell = cells.value(QString::fromLatin1(ref));
        // An empty cell type means the cell is stored as a number.
        QCOMPARE(cell.type, QString());
        QCOMPARE(cell.value.toDouble(), QString::fromLatin1(value).toDouble());
        QCOMPARE(cell.format, money);
    }
    // Numbers are numbers, in the default format.
    QCOMPARE(cells[QStringLiteral("C2")].type, QString());
    QCOMPARE(cells[QStringLiteral("C2")].value, QStringLiteral("42"));
    QCOMPARE(cells[QStringLiteral("C3")].value, QStringLiteral("-3"));
    QCOMPARE(cells[QStringLiteral("C2")].format, QString());
    // Date-times are dates: days since 1899-12-30, the time of day as the fraction.
    const XlsxCell at = cells[QStringLiteral("D2")];
    QCOMPARE(at.type, QString());
    // 37622 days after 1899-12-30 is the bill day, and 16:06:36 is 57996 seconds, so the value
    // must be 37622 + 57996 / 86400 = 37622.67125.
    QVERIFY(qAbs(at.value.toDouble() - (37622 + (16 * 3600 + 6 * 60 + 36) / 86400.0)) < 1e-6);
    QCOMPARE(at.format, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    QCOMPARE(cells[QStringLiteral("E2")].value.toDouble(), 37623.0);
    QCOMPARE(cells[QStringLiteral("E2")].format, QStringLiteral("yyyy-mm-dd"));
    // A whole number a spreadsheet would round goes as its digits.
    QVERIFY(!cells[QStringLiteral("F2")].type.isEmpty());
    QCOMPARE(readXlsx(path, 2, 6).at(1).at(5), QStringLiteral("9007199254740993"));
    // Empty cells are left out.
    QVERIFY(!cells.contains(QStringLiteral("B5")));
    QVERIFY(!cells.contains(QStringLiteral("C4")));
}

// Checks that CSV, unlike xlsx, holds the texts as the grid shows them, amounts and times
// included.
void TestTableExport::csvHoldsTheTextsAsShown()
{
    StringGrid grid;
    fillTypedGrid(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed.csv"));
    QVERIFY(writeCsvFile(path, *grid.snapshot()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must start with the UTF-8 byte order mark; the three bytes are skipped before
    // parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(rows, grid.table());
    // This amount text contains a comma, so it too depends on quoting to come back as one field.
    QCOMPARE(rows.at(1).at(1), QStringLiteral("￥1,234.50"));
    QCOMPARE(rows.at(1).at(3), QStringLiteral("2003-01-01 16:06:36"));
}

void TestTableExport::exportRunsInTheBackgroundWithProgress_data()
{
    QTest::addColumn<TableFormat>("format");
    QTest::newRow("xlsx") << TableFormat::Xlsx;
    QTest::newRow("csv") << TableFormat::Csv;
}

// Runs the export through startTableExport and checks the progress dialog while the job is still
// busy, then the finished file.
void TestTableExport::exportRunsInTheBackgroundWithProgress()
{
    QFETCH(TableFormat, format);
    RecordingMessages boxes;
    QWidget window;
    // The window is shown so its window-modal progress dialog can become visible.
    window.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(format == TableFormat::Xlsx ? QStringLiteral("导出.xlsx") : QStringLiteral("导出.csv"));
    // 20000 data rows keep the job running long enough for the dialog checks that follow.
    const std::shared_ptr<const TableSource> table = largeTable(20000);
    BackgroundJob *job = startTableExport(&window, table, {80, 80, 80}, format, path, QStringLiteral("表格"));
    // The spies attach after startTableExport returns, so the test relies on the job's signals
    // arriving later, while finished.wait runs the event loop.
    QSignalSpy succeeded(job, &BackgroundJob::succeeded);
    QSignalSpy progress(job, &BackgroundJob::progressChanged);
    QSignalSpy finished(job, &BackgroundJob::finished);

    // The progress window is up at once, over the window only, with 取消.
    JobProgressDialog *dialog = progressDialogOf(window);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("取消"));
    QVERIFY(dialog->stepLabel()->text().contains(QFileInfo(path).fileName()));

    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(succeeded.size(), 1);
    QVERIFY(!progress.isEmpty());
    // rowCount counts the title row too, so the last progress value is 20001 here; progress must
    // end on the full count.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(table->rowCount()));
    QVERIFY(boxes.shown.isEmpty());
    // The dialog may be deleted after finished arrives, so its disappearance is polled rather than
    // checked at once.
    QTRY_VERIFY(!progressDialogOf(window));
    // The file under its name, and nothing else left in the folder.
    QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(path).fileName()});
    if (format == TableFormat::Csv) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(file.readAll().mid(3)));
        QCOMPARE(rows.size(), table->rowCount());
        // Index 20000 is the last data row, the one with 客户19999; in the xlsx branch the same row
        // is spreadsheet row 20001.
        QCOMPARE(rows.at(20000), table->rowTexts(20000));
    } else {
        const QMap<QString, XlsxCell> cells = readXlsxCells(path);
        QCOMPARE(cells.value(QStringLiteral("A20001")).value, QStringLiteral("客户19999"));
        QCOMPARE(cells.value(QStringLiteral("B20001")).value.toDouble(), 19999.0);
    }
}

void TestTableExport::cancelledExportLeavesNoFile_data()
{
    QTest::addColumn<TableFormat>("format");
    // olderFile puts a file at the target path first; a cancelled export must leave it with its
    // bytes unchanged.
    QTest::addColumn<bool>("olderFile");
    QTest::newRow("xlsx") << TableFormat::Xlsx << false;
    QTest::newRow("csv") << TableFormat::Csv << false;
    QTest::newRow("xlsx over an older file") << TableFormat::Xlsx << true;
    QTest::newRow("csv over an older file") << TableFormat::Csv << true;
}

void TestTableExport::cancelledExportLeavesNoFile()
{
    QFETCH(TableFormat, format);
    QFETCH(bool, olderFile);
    RecordingMessages boxes;
    QWidget window;
    window.show();
    QTemporaryDir dir;
    // The extension says nothing of the format; the format argument alone picks the writer.
    const QString path = dir.filePath(QStringLiteral("half.out"));
    if (olderFile) {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    // Stopped half-way, with half the rows written.
    auto gated = std::make_shared<GatedTable>(largeTable(5000), 2500);
    BackgroundJob *job = startTableExport(&window, gated, {}, format, path);
    QSignalSpy cancelled(job, &BackgroundJob::cancelled);
    QSignalSpy finished(job, &BackgroundJob::finished);
    QVERIFY(gated->reached.tryAcquire(1, kWaitMs));

    JobProgressDialog *dialog = progressDialogOf(window);
    QVERIFY(dialog);
    // Cancel is clicked while the worker is held, so the request is made in the middle of writing.
    dialog->cancelButton()->click();
    // The button turns disabled after the first click, so cancel is asked for only once.
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QVERIFY(dialog->isVisible()); // until the job has stopped
    // Lets the worker continue; it must then see the cancel request, stop and report cancelled
    // rather than succeeded.
    gated->go.release();
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(boxes.shown.isEmpty());
    QTRY_VERIFY(!progressDialogOf(window));

    // The older file must survive intact, so the export may not write over the target path before
    // it succeeds.
    if (olderFile) {
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("half.out")});
        QFile older(path);
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older"));
    } else {
        QCOMPARE(filesIn(dir.path()), QStringList());
    }
}

void TestTableExport::failedExportShowsWhyAndLeavesNoFile_data()
{
    QTest::addColumn<TableFormat>("format");
    QTest::newRow("xlsx") << TableFormat::Xlsx;
    QTest::newRow("csv") << TableFormat::Csv;
}

void TestTableExport::failedExportShowsWhyAndLeavesNoFile()
{
    QFETCH(TableFormat, format);
    RecordingMessages boxes;
    QWidget window;
    QTemporaryDir dir;
    // The nested folders do not exist, so opening the target fails; the window is never shown for
    // this test.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.out"));
    BackgroundJob *job = startTableExport(&window, largeTable(10), {}, format, path);
    QSignalSpy failed(job, &BackgroundJob::failed);
    QSignalSpy finished(job, &BackgroundJob::finished);
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(boxes.shown.size(), 1);
    // Exactly one error box, whose text begins with the fixed prefix; the next line requires a
    // reason after it.
    QVERIFY2(boxes.shown.first().startsWith(QStringLiteral("error: 导出失败：")), qPrintable(boxes.shown.first()));
    QVERIFY(boxes.shown.first().size() > QStringLiteral("error: 导出失败：").size());
    QCOMPARE(filesIn(dir.path()), QStringList());
    // The export must not create the missing folders on its way to failing.
    QVERIFY(!QDir(dir.filePath(QStringLiteral("no"))).exists());
}

void TestTableExport::closingTheWindowCancelsTheExport()
{
    RecordingMessages boxes;
    // Created on the heap so the test can delete it while the export runs.
    auto *window = new QWidget;
    window->show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("closed.xlsx"));
    auto gated = std::make_shared<GatedTable>(largeTable(5000), 100);
    // The flag is copied out because the test drops its GatedTable reference below and still needs
    // to watch it.
    const std::shared_ptr<std::atomic<bool>> released = gated->released;
    QPointer<BackgroundJob> job = startTableExport(window, gated, {}, TableFormat::Xlsx, path);
    QVERIFY(gated->reached.tryAcquire(1, kWaitMs));
    delete window;
    // The job goes with the window, so deleting the window must leave the QPointer null.
    QVERIFY(job.isNull());
    gated->go.release();
    // Dropping the test's reference leaves the worker's as the last one, so released can only turn
    // true when the stopped job lets the table go.
    gated.reset();
    // The job stops at its next row and lets go of the table; no file, no box.
    QTRY_VERIFY_WITH_TIMEOUT(released->load(), kWaitMs);
    QCOMPARE(filesIn(dir.path()), QStringList());
    QVERIFY(boxes.shown.isEmpty());
}

// Builds a QApplication main, which the widget tests need.
QTEST_MAIN(TestTableExport)
#include "tst_table_export.moc"
