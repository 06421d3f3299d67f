/*
 * Tests StringGrid, a table view addressed by grid coordinates (col, row) in which grid row 0
 * feeds the horizontal header. With setFixedColumn, grid column 0 feeds the vertical header
 * instead. Model indexes are therefore shifted: grid row r is model row r - 1, and with a fixed
 * column grid column c is model column c - 1. The tests cover reading and writing cells, sizes and
 * widths, clearing, the selection signals, copying and the context menu, batched change
 * notification, typed cells, sorting on a title click, and snapshots. Each test builds its own
 * grid and fills it through the public setters.
 */
#include "data/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

namespace {

// The text for each cell is "col/row", so any misplaced cell shows at once which coordinates it
// came from.
QString text(int col, int row)
{
    return QStringLiteral("%1/%2").arg(col).arg(row);
}

// Sets the size first, because setCell ignores writes outside the grid. Row 0 holds the header
// texts.
void fill(StringGrid &grid, int cols, int rows)
{
    grid.setColCount(cols);
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid.setCell(c, r, text(c, r));
    }
}

// Converts grid coordinates to the view's pixel centre. Example: with a fixed column, grid (3, 4)
// is model index (row 3, column 2).
QPoint centreOf(const StringGrid &grid, int col, int row)
{
    const int modelCol = col - (grid.fixedColumn() ? 1 : 0);
    return grid.visualRect(grid.model()->index(row - 1, modelCol)).center();
}

} // namespace

class TestStringGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coordinates();
    void headerRowIsTheHorizontalHeader();
    void fixedColumnIsTheRowHeader();
    void columnWidths();
    void narrowColumnsWidenToTheirTexts();
    void clearGridLeavesTwoEmptyRows();
    void resizingKeepsCells_data();
    void resizingKeepsCells();
    void columnCountChangeKeepsCells();
    void clickReportsGridCoordinates_data();
    void clickReportsGridCoordinates();
    void doubleClick();
    void refillDoesNotReportASelection();
    void clickOnTheRowCurrentAfterARefillPicksIt_data();
    void clickOnTheRowCurrentAfterARefillPicksIt();
    void copiesSelectedCells();
    void contextMenuHoldsCopyAndAddedActions();
    void fillingNotifiesTheViewOnce();
    void chineseTextIsShown();
    void typedCellsShowAsText_data();
    void typedCellsShowAsText();
    void clickOnATitleSortsByValue_data();
    void clickOnATitleSortsByValue();
    void sortingNeedsTheWindowsConsent();
    void snapshotKeepsTheGridAsItWas();
};

// Lets CellType be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(CellType)

void TestStringGrid::coordinates()
{
    StringGrid grid;
    fill(grid, 4, 6);
    QCOMPARE(grid.colCount(), 4);
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.cell(3, 5), text(3, 5));
    QCOMPARE(grid.cell(0, 0), text(0, 0));
    // Outside the grid: empty text, writes ignored.
    QCOMPARE(grid.cell(4, 1), QString());
    QCOMPARE(grid.cell(0, 6), QString());
    QCOMPARE(grid.cell(-1, 0), QString());
    grid.setCell(4, 1, QStringLiteral("x"));
    grid.setCell(1, 9, QStringLiteral("x"));
    QCOMPARE(grid.colCount(), 4);
    QCOMPARE(grid.rowCount(), 6);
    // Data row r is row r - 1 of the view.
    QCOMPARE(grid.model()->rowCount(), 5);
    QCOMPARE(grid.model()->columnCount(), 4);
    QCOMPARE(grid.model()->index(0, 2).data().toString(), text(2, 1));
    QCOMPARE(grid.model()->index(4, 3).data().toString(), text(3, 5));
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
    // table() returns every grid row, including header row 0, so it has 6 rows rather than 5.
    QCOMPARE(grid.table().size(), 6);
    QCOMPARE(grid.table().at(2), (QStringList{text(0, 2), text(1, 2), text(2, 2), text(3, 2)}));
}

void TestStringGrid::headerRowIsTheHorizontalHeader()
{
    StringGrid grid;
    fill(grid, 3, 3);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), text(0, 0));
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), text(2, 0));
    grid.setCell(1, 0, QStringLiteral("经手人"));
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("经手人"));
    QVERIFY(grid.horizontalHeader()->isVisible() || !grid.isVisible());
    QVERIFY(grid.verticalHeader()->isHidden());
}

void TestStringGrid::fixedColumnIsTheRowHeader()
{
    StringGrid grid;
    grid.setFixedColumn(true);
    fill(grid, 6, 4);
    grid.setColWidths({15, 100, 100, 100, 150, 150});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QVERIFY(grid.verticalHeader()->isVisible());
    // The header takes its width from colWidths()[0]. The model loses a column, so horizontal
    // section 0 shows grid column 1 with width 100, and section 3 shows grid column 4 with width
    // 150.
    QCOMPARE(grid.verticalHeader()->width(), 15);
    QCOMPARE(grid.model()->columnCount(), 5);
    QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), text(0, 1));
    QCOMPARE(grid.model()->headerData(2, Qt::Vertical).toString(), text(0, 3));
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), text(1, 0));
    QCOMPARE(grid.model()->index(0, 0).data().toString(), text(1, 1));
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 100);
    QCOMPARE(grid.horizontalHeader()->sectionSize(3), 150);
    QCOMPARE(grid.cell(0, 2), text(0, 2));

    grid.setFixedColumn(false);
    QCOMPARE(grid.model()->columnCount(), 6);
    // As an ordinary column its texts show: it is widened to them.
    QCOMPARE(grid.colWidth(0), 15);
    QVERIFY(grid.horizontalHeader()->sectionSize(0) > grid.fontMetrics().horizontalAdvance(text(0, 1)));
    QVERIFY(grid.verticalHeader()->isHidden());
}

void TestStringGrid::columnWidths()
{
    StringGrid grid;
    grid.setColWidths({25, 150, 90});
    grid.setColCount(5);
    QCOMPARE(grid.colWidth(1), 150);
    // setColWidths gave only three widths, so the two columns added by setColCount get the default
    // of 64.
    QCOMPARE(grid.colWidth(4), 64);
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 25);
    QCOMPARE(grid.horizontalHeader()->sectionSize(2), 90);
    QCOMPARE(grid.horizontalHeader()->sectionSize(4), 64);
    grid.setColWidth(4, 30);
    QCOMPARE(grid.horizontalHeader()->sectionSize(4), 30);
    QCOMPARE(grid.colWidths(), (QList<int>{25, 150, 90, 64, 30}));
}

void TestStringGrid::narrowColumnsWidenToTheirTexts()
{
    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(3);
    grid.setColWidths({30, 30, 200, 30});
    grid.setCell(0, 0, QStringLiteral("客户名称"));
    grid.setCell(1, 0, QStringLiteral("地点"));
    grid.setCell(1, 1, QStringLiteral("乌鲁木齐市"));
    grid.setCell(2, 0, QStringLiteral("地址"));
    grid.setCell(3, 2, QString(200, QChar(u'长')));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();

    QHeaderView *top = grid.horizontalHeader();
    // Column 0 is measured against its header font and column 1 against a cell text, so both kinds
    // of text are checked.
    QVERIFY(top->sectionSize(0) > top->fontMetrics().horizontalAdvance(QStringLiteral("客户名称")));
    QVERIFY(top->sectionSize(1) > grid.fontMetrics().horizontalAdvance(QStringLiteral("乌鲁木齐市")));
    QCOMPARE(top->sectionSize(2), 200); // wide enough already
    // A column of width 30 holding a 200-character text is expected to stop at 320 instead of
    // fitting the whole text.
    QCOMPARE(top->sectionSize(3), 320); // a long text widens only so far
    // The widths the window gave stay what it reads back.
    QCOMPARE(grid.colWidths(), (QList<int>{30, 30, 200, 30}));
}

void TestStringGrid::clearGridLeavesTwoEmptyRows()
{
    StringGrid grid;
    fill(grid, 5, 7);
    clearGrid(&grid);
    // Clearing keeps the column count and leaves exactly two blank rows, even when the grid had
    // only one row before.
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.colCount(), 5);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(grid.cell(c, 0), QString());
        QCOMPARE(grid.cell(c, 1), QString());
        // Header texts are cleared too, since they come from row 0.
        QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), QString());
    }
    // Rows that come back after a clear come back empty.
    grid.setRowCount(7);
    QCOMPARE(grid.cell(2, 6), QString());

    StringGrid single;
    single.setRowCount(1);
    clearGrid(&single);
    QCOMPARE(single.rowCount(), 2);
}

void TestStringGrid::resizingKeepsCells_data()
{
    QTest::addColumn<int>("newRows");
    QTest::newRow("larger") << 12;
    QTest::newRow("smaller") << 3;
    QTest::newRow("header only") << 1;
    QTest::newRow("below one") << 0;
}

void TestStringGrid::resizingKeepsCells()
{
    QFETCH(int, newRows);
    StringGrid grid;
    fill(grid, 3, 6);
    grid.setRowCount(newRows);
    // Row counts below one are raised to one. For example, newRows 0 gives rowCount 1 and an empty
    // model, because the model drops header row 0.
    const int rows = qMax(1, newRows);
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.model()->rowCount(), rows - 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid.cell(c, r), r < 6 ? text(c, r) : QString());
    }
}

void TestStringGrid::columnCountChangeKeepsCells()
{
    StringGrid grid;
    fill(grid, 4, 3);
    grid.setColCount(2);
    QCOMPARE(grid.cell(1, 2), text(1, 2));
    // Cells cut off by shrinking to two columns do not come back when the grid grows to five
    // columns.
    QCOMPARE(grid.cell(3, 2), QString());
    grid.setColCount(5);
    QCOMPARE(grid.cell(1, 0), text(1, 0));
    QCOMPARE(grid.cell(3, 2), QString());
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), text(1, 0));
}

void TestStringGrid::clickReportsGridCoordinates_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("first data cell") << false << 0 << 1;
    QTest::newRow("inner cell") << false << 2 << 3;
    QTest::newRow("fixed column, first scrolling column") << true << 1 << 1;
    QTest::newRow("fixed column, inner cell") << true << 3 << 4;
}

void TestStringGrid::clickReportsGridCoordinates()
{
    QFETCH(bool, fixed);
    QFETCH(int, col);
    QFETCH(int, row);
    StringGrid grid;
    grid.setFixedColumn(fixed);
    fill(grid, 4, 6);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Before any click there is no current row, and row() reports -1.
    QCOMPARE(grid.row(), -1);

    QSignalSpy selected(&grid, &StringGrid::cellSelected);
    QSignalSpy clicked(&grid, &StringGrid::cellClicked);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, col, row));
    QCOMPARE(selected.size(), 1);
    // Both signals carry grid coordinates, not model ones. With a fixed column, the clicked model
    // column is one less than the col reported.
    QCOMPARE(selected.first(), (QVariantList{col, row}));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first(), (QVariantList{col, row}));
    QCOMPARE(grid.row(), row);
    QCOMPARE(grid.col(), col);
    // The whole row is highlighted.
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    // The selection model works in model rows, hence row - 1.
    QCOMPARE(grid.selectionModel()->selectedRows().first().row(), row - 1);

    // Moving down with the keyboard selects the next row.
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.last(), (QVariantList{col, row + 1}));

    // A selection made in code also emits cellSelected.
    grid.selectCell(col, 1);
    QCOMPARE(selected.last(), (QVariantList{col, 1}));
    QCOMPARE(grid.row(), 1);
}

void TestStringGrid::doubleClick()
{
    StringGrid grid;
    fill(grid, 3, 4);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy doubled(&grid, &StringGrid::cellDoubleClicked);
    QSignalSpy selected(&grid, &StringGrid::cellSelected);
    const QPoint at = centreOf(grid, 1, 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    // The first click selects the cell; the double click must report the same grid cell once.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.first(), (QVariantList{1, 2}));
    QCOMPARE(selected.first(), (QVariantList{1, 2}));
}

void TestStringGrid::refillDoesNotReportASelection()
{
    StringGrid grid;
    fill(grid, 3, 6);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.selectCell(0, 5);
    QSignalSpy selected(&grid, &StringGrid::cellSelected);
    // The old selection sat on row 5, which the refill removes. The test expects no cellSelected
    // from this, even after events are processed.
    clearGrid(&grid);
    grid.setRowCount(4);
    grid.setCell(0, 1, QStringLiteral("new"));
    QCoreApplication::processEvents();
    QCOMPARE(selected.size(), 0);
}

void TestStringGrid::clickOnTheRowCurrentAfterARefillPicksIt_data()
{
    QTest::addColumn<bool>("cleared");
    QTest::newRow("refilled after clearGrid") << true;
    QTest::newRow("refilled over the old rows") << false;
}

// Seen in the personnel browser: a search shows one customer, the user
// clicks it, and 删除 acts on the record picked before the search.
void TestStringGrid::clickOnTheRowCurrentAfterARefillPicksIt()
{
    QFETCH(bool, cleared);
    StringGrid grid;
    fill(grid, 3, 6);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 1, 1));
    QCOMPARE(grid.row(), 1);

    if (cleared) {
        clearGrid(&grid);
        QCOMPARE(grid.row(), -1);
    }
    grid.setRowCount(2);
    grid.setCell(0, 1, QStringLiteral("only"));
    QCoreApplication::processEvents();

    QSignalSpy selected(&grid, &StringGrid::cellSelected);
    // Row 1 is already current after the refill, yet each click on it must report a selection: two
    // clicks, two signals.
    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 1, 1));
        QCOMPARE(selected.size(), click);
        QCOMPARE(selected.last(), (QVariantList{1, 1}));
    }
}

void TestStringGrid::copiesSelectedCells()
{
    StringGrid grid;
    fill(grid, 3, 5);
    grid.setCell(1, 3, QStringLiteral("带\t制表\n换行"));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QApplication::clipboard()->clear();

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 0, 1));
    // A Ctrl+click adds the second row, so whole rows 1 and 3 are selected while row 2 is skipped.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(grid, 2, 3));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are joined with tabs and rows with newlines, with no trailing newline. Tabs and
    // newlines inside a cell become spaces so the layout stays parseable.
    const QString expected = QStringList{text(0, 1), text(1, 1), text(2, 1)}.join(u'\t') + u'\n'
                             + QStringList{text(0, 3), QStringLiteral("带 制表 换行"), text(2, 3)}.join(u'\t');
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(grid.selectedText(), expected);
}

void TestStringGrid::contextMenuHoldsCopyAndAddedActions()
{
    StringGrid grid;
    QAction extra(QStringLiteral("打印"));
    grid.addContextAction(&extra);
    QStringList texts;
    for (QAction *a : grid.contextMenu()->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    // The built-in copy comes first and the export actions follow. Actions added with
    // addContextAction come after them.
    QCOMPARE(texts.first(), QStringLiteral("复制"));
    QVERIFY(texts.contains(QStringLiteral("导出到 Excel (.xlsx)…")));
    QVERIFY(texts.contains(QStringLiteral("导出为 CSV…")));
    QCOMPARE(texts.last(), QStringLiteral("打印"));

    // The menu's 复制 copies like Ctrl+C.
    fill(grid, 2, 3);
    grid.selectCell(1, 2);
    QApplication::clipboard()->clear();
    grid.contextMenu()->actions().first()->trigger();
    // With no Ctrl+click, selecting a cell selects its whole row, so both cells of grid row 2 are
    // copied.
    QCOMPARE(QApplication::clipboard()->text(), text(0, 2) + u'\t' + text(1, 2));
}

void TestStringGrid::fillingNotifiesTheViewOnce()
{
    StringGrid grid;
    grid.setColCount(7);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy headers(grid.model(), &QAbstractItemModel::headerDataChanged);
    // 1001 grid rows give 1000 model rows, so the last cell written, grid (6, 1000), is model
    // index (999, 6).
    grid.setRowCount(1001);
    for (int r = 0; r < 1001; ++r) {
        for (int c = 0; c < 7; ++c)
            grid.setCell(c, r, text(c, r));
    }
    // The texts are there at once; the view hears of them when the loop runs.
    QCOMPARE(grid.model()->index(999, 6).data().toString(), text(6, 1000));
    QCOMPARE(changed.size(), 0);
    QCoreApplication::processEvents();
    // All the writes are merged into one dataChanged covering the whole model, and one header
    // change, both sent only once the event loop runs.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), grid.model()->index(0, 0));
    QCOMPARE(changed.first().at(1).value<QModelIndex>(), grid.model()->index(999, 6));
    QCOMPARE(headers.size(), 1);
}

void TestStringGrid::chineseTextIsShown()
{
    StringGrid grid;
    const QString name = QStringLiteral("上海华联超市 ￥1,234.50");
    // Every character of the text has a glyph in the font the grid draws
    // with or in the font the system falls back to.
    QTextLayout layout(name, grid.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes()) {
            // Glyph index 0 is a font's missing-glyph entry. Any non-zero index means the
            // character can be drawn, and the font's family is reported if one is missing.
            QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
            ++glyphs;
        }
    }
    // One glyph per character of the text is expected.
    QCOMPARE(glyphs, int(name.size()));
}

void TestStringGrid::typedCellsShowAsText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<CellType>("type");
    QTest::addColumn<bool>("rightAligned");
    QTest::newRow("text") << 0 << QStringLiteral("王小二") << CellType::Text << false;
    QTest::newRow("money") << 1 << QStringLiteral("￥1,234.50") << CellType::Money << true;
    QTest::newRow("number") << 2 << QStringLiteral("42") << CellType::Number << true;
    QTest::newRow("date-time") << 3 << QStringLiteral("2003-01-01 16:06:36") << CellType::DateTime << false;
}

void TestStringGrid::typedCellsShowAsText()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(CellType, type);
    QFETCH(bool, rightAligned);
    StringGrid grid;
    fill(grid, 3, 3);
    auto write = [&](int col, int row) {
        switch (kind) {
        case 0: grid.setCell(col, row, QStringLiteral("王小二")); break;
        case 1: grid.setMoney(col, row, Money::fromText(u"1234.5")); break;
        case 2: grid.setNumber(col, row, 42); break;
        case 3: grid.setDateTime(col, row, QDateTime(QDate(2003, 1, 1), QTime(16, 6, 36))); break;
        }
    };
    write(1, 2);
    QCOMPARE(grid.cell(1, 2), shown);
    QCOMPARE(grid.cellType(1, 2), type);
    // Grid cell (1, 2) is model index (1, 1), because the header row shifts rows by one.
    const QModelIndex index = grid.model()->index(1, 1);
    QCOMPARE(index.data().toString(), shown);
    // Money and numbers are right-aligned; text and date-time cells are not.
    QCOMPARE(bool(index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), rightAligned);
    QCOMPARE(grid.table().at(2).at(1), shown);
    // The header row keeps texts only; outside the grid nothing is written.
    write(2, 0);
    QCOMPARE(grid.cell(2, 0), shown);
    QCOMPARE(grid.cellType(2, 0), CellType::Text);
    // Column 3 and row 3 both lie outside the 3 x 3 grid, so these writes are ignored and the grid
    // does not grow.
    write(3, 1);
    write(0, 3);
    QCOMPARE(grid.cellType(3, 1), CellType::Empty);
    QCOMPARE(grid.rowCount(), 3);
    // A text written over a value replaces it.
    grid.setCell(1, 2, QStringLiteral("文字"));
    QCOMPARE(grid.cellType(1, 2), CellType::Text);
    grid.setCell(1, 2, QString());
    QCOMPARE(grid.cellType(1, 2), CellType::Empty);
}

void TestStringGrid::clickOnATitleSortsByValue_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("plain") << false;
    QTest::newRow("fixed column") << true;
}

void TestStringGrid::clickOnATitleSortsByValue()
{
    QFETCH(bool, fixed);
    StringGrid grid;
    grid.setFixedColumn(fixed);
    grid.setSortable(true);
    // The last grid row is a summary line; sorting must leave it at the bottom.
    grid.setSummaryRowCount(1);
    grid.setColCount(3);
    grid.setRowCount(6); // four data rows and a total line
    grid.setCell(0, 0, QStringLiteral("名称"));
    grid.setCell(1, 0, QStringLiteral("金额"));
    grid.setCell(2, 0, QStringLiteral("数量"));
    // Sorting is by value, not by text. Ascending money (-5, 20, 999, 1000) gives the order n3,
    // n4, n1, n2.
    const QList<qint64> yuan = {999, 1000, -5, 20};
    const QList<qint64> counts = {3, 10, 200, 9};
    for (int r = 1; r <= 4; ++r) {
        grid.setCell(0, r, QStringLiteral("n%1").arg(r));
        grid.setMoney(1, r, Money::fromYuan(yuan[r - 1]));
        grid.setNumber(2, r, counts[r - 1]);
    }
    grid.setCell(0, 5, QStringLiteral("合计"));
    grid.setMoney(1, 5, Money::fromYuan(2014));
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // n2 is picked at grid row 2. After the first sort it is expected at row 4, the last data row.
    grid.selectCell(2, 2); // n2
    QSignalSpy selected(&grid, &StringGrid::cellSelected);

    QHeaderView *top = grid.horizontalHeader();
    auto clickTitle = [&](int col) {
        // With a fixed column, grid column c is header section c - 1.
        const int section = col - (fixed ? 1 : 0);
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(section) + top->sectionSize(section) / 2, top->height() / 2));
    };
    auto names = [&] {
        QStringList texts;
        for (int r = 1; r < grid.rowCount(); ++r)
            texts << grid.cell(0, r);
        return texts;
    };
    clickTitle(1);
    QCOMPARE(names(), (QStringList{QStringLiteral("n3"), QStringLiteral("n4"), QStringLiteral("n1"), QStringLiteral("n2"),
                                   QStringLiteral("合计")}));
    QCOMPARE(grid.cell(1, 4), QStringLiteral("￥1,000.00"));
    // The picked row moved with its cells, and no new pick was reported.
    QCOMPARE(grid.row(), 4);
    QCOMPARE(grid.cell(0, grid.row()), QStringLiteral("n2"));
    QCOMPARE(selected.size(), 0);
    clickTitle(1);
    // A second click on the same title reverses the order: n2, n1, n4, n3.
    QCOMPARE(names(), (QStringList{QStringLiteral("n2"), QStringLiteral("n1"), QStringLiteral("n4"), QStringLiteral("n3"),
                                   QStringLiteral("合计")}));
    clickTitle(2);
    // By quantity (3, 10, 200, 9) ascending, the order is n1 (3), n4 (9), n2 (10), n3 (200).
    QCOMPARE(names(), (QStringList{QStringLiteral("n1"), QStringLiteral("n4"), QStringLiteral("n2"), QStringLiteral("n3"),
                                   QStringLiteral("合计")}));
    // Model row 0 now holds n1's quantity, 3. With a fixed column, its name is shown in the
    // vertical header.
    QCOMPARE(grid.model()->index(0, 2 - (fixed ? 1 : 0)).data().toString(), QStringLiteral("3"));
    if (fixed)
        QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("n1"));

    // A refill is in no order until the next click.
    clearGrid(&grid);
    // clearGrid removes the sort indicator, so a refill is not shown as sorted.
    QCOMPARE(top->sortIndicatorSection(), -1);
}

void TestStringGrid::sortingNeedsTheWindowsConsent()
{
    StringGrid grid;
    fill(grid, 2, 5);
    grid.setCell(0, 1, QStringLiteral("z"));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *top = grid.horizontalHeader();
    // This grid never called setSortable(true), so a title click must leave the rows where they
    // were.
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(top->sectionSize(0) / 2, top->height() / 2));
    QCOMPARE(grid.cell(0, 1), QStringLiteral("z"));
    QCOMPARE(grid.cell(0, 4), text(0, 4));
}

void TestStringGrid::snapshotKeepsTheGridAsItWas()
{
    StringGrid grid;
    fill(grid, 3, 4);
    grid.setMoney(2, 3, Money::fromYuan(5));
    // The snapshot is taken before the clear and refill. The checks show it keeps the earlier 4
    // rows in grid coordinates, with header row 0, and the types of its cells.
    const std::shared_ptr<const GridSnapshot> taken = grid.snapshot();
    clearGrid(&grid);
    grid.setRowCount(9);
    grid.setCell(1, 1, QStringLiteral("new"));
    QCOMPARE(taken->rowCount(), 4);
    QCOMPARE(taken->rowTexts(0), (QStringList{text(0, 0), text(1, 0), text(2, 0)}));
    QCOMPARE(taken->text(1, 1), text(1, 1));
    QCOMPARE(taken->type(2, 3), CellType::Money);
    QCOMPARE(taken->text(2, 3), QStringLiteral("￥005.00"));
}

QTEST_MAIN(TestStringGrid)
#include "tst_string_grid.moc"
