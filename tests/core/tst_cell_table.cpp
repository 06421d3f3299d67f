/*
 * Exercises CellTable, a grid of typed cells (text, money, number, date-time or empty) addressed
 * as column then row, and the read-only views built on it. Each test sizes a table, writes cells
 * through the typed setters, then checks type, shown text, raw value and text views. Further tests
 * cover access outside the table, memory reuse on rewrites, very long texts, resizing, copy
 * independence across threads, stable whole-row sorting and the GridSnapshot, ColumnRange and
 * TextTable views. Column and row counts are set before cells are written, since writes outside
 * the table are dropped.
 */
#include "data/CellTable.h"
#include "data/TableSource.h"

#include <QTest>

#include <thread>

// Registers CellType with the meta-type system so QTest::addColumn and QFETCH can carry it as a
// data column.
Q_DECLARE_METATYPE(CellType)

namespace {

// Gives each cell a text unique to its position, e.g. column 1, row 49 gives "1/49", so any moved
// or lost cell shows up in a comparison.
QString textOf(int col, int row)
{
    return QStringLiteral("%1/%2").arg(col).arg(row);
}

// Builds a cols × rows table where every cell holds textOf of its position; the counts come first
// because writes outside the table are ignored.
CellTable filled(int cols, int rows)
{
    CellTable t;
    t.setColCount(cols);
    t.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            t.setText(c, r, textOf(c, r));
    }
    return t;
}

// Reads one column top to bottom as shown texts, so empty cells appear as empty strings.
QStringList column(const CellTable &t, int col)
{
    QStringList texts;
    for (int r = 0; r < t.rowCount(); ++r)
        texts << t.text(col, r);
    return texts;
}

} // namespace

// Each slot is one QTest case; a slot ending in _data feeds rows to the slot of the same name
// without the suffix.
class TestCellTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedCellsReadAsShown_data();
    void typedCellsReadAsShown();
    void outsideTheTableIsEmptyAndWritesAreIgnored();
    void rewritingCellsKeepsTheLatestTextsAndFreesTheOld();
    void longTexts_data();
    void longTexts();
    void resizingKeepsCells();
    void copiesAreIndependent();
    void aCopyIsReadOnAnotherThreadWhileTheOriginalChanges();
    void sortsByValue_data();
    void sortsByValue();
    void sortingKeepsRowsTogetherAndLeavesTheRestAlone();
    void snapshotAndColumnRange();
};

// Each row pairs a kind, used by the test's switch to pick a setter, with the expected type, shown
// text and raw value. Money values are in fixed units: 1234.5 yields 123450000000 and -5 yields
// -500000000, so one yuan is 100000000 units. A date-time's value is its wall-clock time read as
// UTC in milliseconds since the epoch, and a time of exactly midnight shows the date alone.
void TestCellTable::typedCellsReadAsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<CellType>("type");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("value");
    const QDateTime at(QDate(2003, 1, 1), QTime(16, 6, 36));
    QTest::newRow("text") << 0 << CellType::Text << QStringLiteral("上海华联") << qint64(0);
    QTest::newRow("empty text") << 1 << CellType::Empty << QString() << qint64(0);
    QTest::newRow("money") << 2 << CellType::Money << QStringLiteral("￥1,234.50") << qint64(123450000000);
    QTest::newRow("negative money") << 3 << CellType::Money << QStringLiteral("-￥005.00") << qint64(-500000000);
    QTest::newRow("number") << 4 << CellType::Number << QStringLiteral("-1234") << qint64(-1234);
    QTest::newRow("date-time") << 5 << CellType::DateTime << QStringLiteral("2003-01-01 16:06:36")
                               << QDateTime(at.date(), at.time(), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("midnight shows the date") << 6 << CellType::DateTime << QStringLiteral("2003-01-01")
                                             << QDateTime(QDate(2003, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("invalid date-time") << 7 << CellType::Empty << QString() << qint64(0);
}

void TestCellTable::typedCellsReadAsShown()
{
    QFETCH(int, kind);
    QFETCH(CellType, type);
    QFETCH(QString, shown);
    QFETCH(qint64, value);
    // Cell (1,1) first holds text so each case also proves its setter replaces it; an empty text
    // and an invalid date-time both leave the cell Empty rather than keeping "before".
    CellTable t;
    t.setColCount(2);
    t.setRowCount(3);
    t.setText(1, 1, QStringLiteral("before"));
    switch (kind) {
    case 0: t.setText(1, 1, QStringLiteral("上海华联")); break;
    case 1: t.setText(1, 1, QString()); break;
    case 2: t.setMoney(1, 1, Money::fromText(u"1234.5")); break;
    case 3: t.setMoney(1, 1, Money::fromYuan(-5)); break;
    case 4: t.setNumber(1, 1, -1234); break;
    case 5: t.setDateTime(1, 1, QDateTime(QDate(2003, 1, 1), QTime(16, 6, 36))); break;
    case 6: t.setDateTime(1, 1, QDateTime(QDate(2003, 1, 1), QTime(0, 0))); break;
    case 7: t.setDateTime(1, 1, QDateTime()); break;
    }
    QCOMPARE(t.type(1, 1), type);
    QCOMPARE(t.text(1, 1), shown);
    QCOMPARE(t.value(1, 1), value);
    // textView only yields characters for Text cells; for money, number and date-time cells it is
    // empty even though text() formats them.
    QCOMPARE(t.textView(1, 1).toString(), type == CellType::Text ? shown : QString());
    // The neighbours are untouched.
    QCOMPARE(t.type(0, 1), CellType::Empty);
    QCOMPARE(t.type(1, 0), CellType::Empty);
    QCOMPARE(t.type(1, 2), CellType::Empty);
    if (kind == 5) {
        // A date-time comes back as the wall-clock time it was, in no zone.
        QCOMPARE(t.dateTime(1, 1), QDateTime(QDate(2003, 1, 1), QTime(16, 6, 36)));
        QCOMPARE(t.dateTime(1, 1).timeSpec(), Qt::LocalTime);
    }
    // Money read back equals one freshly parsed from the same text, so setMoney keeps the exact
    // amount.
    if (kind == 2)
        QCOMPARE(t.money(1, 1), Money::fromText(u"1234.5"));
}

void TestCellTable::outsideTheTableIsEmptyAndWritesAreIgnored()
{
    // Probes one step past each edge of a 2 × 2 table, column -1 and 2, row -1 and 2: reads there
    // give Empty and an empty text, and all four setters leave the size and existing cells as they
    // were.
    CellTable t = filled(2, 2);
    for (const auto &[c, r] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        QCOMPARE(t.type(c, r), CellType::Empty);
        QCOMPARE(t.text(c, r), QString());
        t.setText(c, r, QStringLiteral("x"));
        t.setMoney(c, r, Money::fromYuan(1));
        t.setNumber(c, r, 1);
        t.setDateTime(c, r, QDateTime::currentDateTime());
    }
    QCOMPARE(t.colCount(), 2);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(column(t, 1), (QStringList{textOf(1, 0), textOf(1, 1)}));
}

void TestCellTable::rewritingCellsKeepsTheLatestTextsAndFreesTheOld()
{
    // Rewrites the middle column of 1000 rows 200 times; the bound of 4 MiB above the starting
    // size is well under the roughly 8 MiB all rounds would take if kept, so old texts must be
    // released or reused.
    CellTable t = filled(3, 1000);
    const qint64 before = t.bytesUsed();
    for (int round = 0; round < 200; ++round) {
        for (int r = 0; r < 1000; ++r)
            t.setText(1, r, QStringLiteral("第%1轮第%2行的一段不算短的文字").arg(round).arg(r));
    }
    // Samples every 99th row (0, 99, …, 990) for the last round's text, then the untouched
    // neighbouring columns for their originals.
    for (int r = 0; r < 1000; r += 99)
        QCOMPARE(t.text(1, r), QStringLiteral("第199轮第%1行的一段不算短的文字").arg(r));
    QCOMPARE(t.text(0, 500), textOf(0, 500));
    QCOMPARE(t.text(2, 999), textOf(2, 999));
    // 200 rounds of about 40 KiB of text each: the old rounds are let go.
    QVERIFY2(t.bytesUsed() < before + 1024 * 1024 * 4, qPrintable(QString::number(t.bytesUsed())));

    // Overwriting a text with a value or emptying it frees its characters as well.
    for (int r = 0; r < 1000; ++r)
        t.setNumber(1, r, r);
    // A number cell shows its value as decimal text, here 998.
    QCOMPARE(t.text(1, 998), QStringLiteral("998"));
}

void TestCellTable::longTexts_data()
{
    // Lengths of 614400 and 16777221 characters, both far longer than the short texts written
    // around them.
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("half a block") << qsizetype(600 * 1024);
    QTest::newRow("past the length field") << qsizetype((1 << 24) + 5);
}

void TestCellTable::longTexts()
{
    QFETCH(qsizetype, length);
    CellTable t;
    t.setColCount(1);
    t.setRowCount(4);
    t.setText(0, 0, QStringLiteral("short before"));
    // The last character differs from the rest so a cut-off or shifted copy fails the comparison.
    QString text(length, u'长');
    text[length - 1] = u'尾';
    t.setText(0, 1, text);
    t.setText(0, 2, QStringLiteral("short after"));
    QCOMPARE(t.textView(0, 1).size(), length);
    QVERIFY(t.textView(0, 1) == text);
    // The short cells written before and after the long one must still read back intact.
    QCOMPARE(t.text(0, 0), QStringLiteral("short before"));
    QCOMPARE(t.text(0, 2), QStringLiteral("short after"));
    // Column 0 holds "short before", the long text, "short after" and an empty row; after a
    // descending sort the test expects the long text in row 0 at its full length, so sorting moves
    // it whole.
    t.sortRows(0, Qt::DescendingOrder, 0, 4);
    QCOMPARE(t.textView(0, 0).size(), length);
}

void TestCellTable::resizingKeepsCells()
{
    CellTable t = filled(3, 50);
    t.setMoney(2, 10, Money::fromYuan(7));
    t.setRowCount(80);
    QCOMPARE(t.text(1, 49), textOf(1, 49));
    QCOMPARE(t.type(1, 79), CellType::Empty);
    t.setText(1, 79, QStringLiteral("new"));
    const qint64 large = t.bytesUsed();
    // Shrinking to 11 rows drops rows 11 to 79, including row 79's "new", so the byte count must
    // fall while row 10 and the money cell at (2,10) survive.
    t.setRowCount(11);
    QCOMPARE(t.rowCount(), 11);
    QCOMPARE(column(t, 0).last(), textOf(0, 10));
    QCOMPARE(t.money(2, 10), Money::fromYuan(7));
    QVERIFY(t.bytesUsed() < large);
    // Regrowing does not bring dropped cells back: row 20 read "1/20" before the shrink and is now
    // Empty.
    t.setRowCount(30);
    QCOMPARE(t.type(1, 20), CellType::Empty);

    // Columns behave the same way: dropping column 2 loses the money at (2,10), and widening to 4
    // leaves it Empty while column 1 keeps its texts.
    t.setColCount(2);
    QCOMPARE(t.type(2, 10), CellType::Empty);
    t.setColCount(4);
    QCOMPARE(t.type(2, 10), CellType::Empty);
    QCOMPARE(t.text(1, 3), textOf(1, 3));

    // clear empties every cell but keeps the current 4 × 30 size.
    t.clear();
    QCOMPARE(t.rowCount(), 30);
    QCOMPARE(t.colCount(), 4);
    QCOMPARE(t.type(1, 3), CellType::Empty);
}

void TestCellTable::copiesAreIndependent()
{
    // A copy keeps its own cells, row count and types whatever later happens to the original;
    // further down, sorting and clearing a copy of the copy leaves the first copy unchanged.
    CellTable original = filled(2, 5);
    CellTable copy = original;
    original.setText(0, 1, QStringLiteral("changed"));
    original.setMoney(1, 2, Money::fromYuan(3));
    original.setRowCount(2);
    QCOMPARE(copy.rowCount(), 5);
    QCOMPARE(copy.text(0, 1), textOf(0, 1));
    QCOMPARE(copy.type(1, 2), CellType::Text);
    QCOMPARE(original.text(0, 1), QStringLiteral("changed"));

    CellTable second = copy;
    // Descending by column 0 puts "0/4" first, because the texts "0/0" to "0/4" differ only in
    // their row digit.
    second.sortRows(0, Qt::DescendingOrder, 0, 5);
    QCOMPARE(copy.text(0, 0), textOf(0, 0));
    QCOMPARE(second.text(0, 0), textOf(0, 4));
    second.clear();
    QCOMPARE(copy.text(1, 4), textOf(1, 4));
}

void TestCellTable::aCopyIsReadOnAnotherThreadWhileTheOriginalChanges()
{
    // The copy is taken before the reader thread starts; the main thread then rewrites one cell
    // per row (column r % 3) and sorts all 20000 rows of the original while the reader compares
    // every cell of the copy with textOf. allRead is written only by the reader and read only
    // after join.
    CellTable original = filled(3, 20000);
    const CellTable copy = original;
    bool allRead = true;
    std::thread reader([&copy, &allRead] {
        for (int r = 0; r < copy.rowCount(); ++r) {
            for (int c = 0; c < 3; ++c)
                allRead = allRead && copy.textView(c, r) == textOf(c, r);
        }
    });
    for (int r = 0; r < 20000; ++r)
        original.setText(r % 3, r, QStringLiteral("new text %1").arg(r));
    original.sortRows(1, Qt::DescendingOrder, 0, 20000);
    reader.join();
    QVERIFY(allRead);
}

void TestCellTable::sortsByValue_data()
{
    // Each list is the expected ascending column; entry 0 is an empty cell, which sorts first.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("ascending");
    // Each sorted the way its texts alone would not sort.
    QTest::newRow("money") << 0
                           << QStringList{QString(), QStringLiteral("-￥050.00"), QStringLiteral("-￥005.00"),
                                          QStringLiteral("￥999.00"), QStringLiteral("￥1,000.00")};
    QTest::newRow("numbers") << 1 << QStringList{QString(), QStringLiteral("-3"), QStringLiteral("9"),
                                                 QStringLiteral("10"), QStringLiteral("100")};
    QTest::newRow("date-times") << 2 << QStringList{QString(), QStringLiteral("2003-01-01"),
                                                    QStringLiteral("2003-01-01 09:00:00"), QStringLiteral("2003-01-02"),
                                                    QStringLiteral("2010-12-31 23:59:59")};
    // Ignoring case puts "Banana" between "apple" and "cherry", where plain code-point order would
    // put it first.
    QTest::newRow("texts ignore letter case") << 3 << QStringList{QString(), QStringLiteral("apple"),
                                                                  QStringLiteral("Banana"), QStringLiteral("cherry"),
                                                                  QStringLiteral("王")};
}

void TestCellTable::sortsByValue()
{
    QFETCH(int, kind);
    QFETCH(QStringList, ascending);
    CellTable t;
    t.setColCount(2);
    t.setRowCount(5);
    // Written in a scrambled order; column 0 tells which row each came from.
    const QList<int> scrambled = {3, 0, 4, 1, 2};
    for (int r = 0; r < 5; ++r) {
        const int i = scrambled[r];
        t.setText(0, r, QString::number(i));
        switch (kind) {
        case 0: {
            const QList<qint64> yuan = {0, -50, -5, 999, 1000};
            if (i > 0)
                t.setMoney(1, r, Money::fromYuan(yuan[i]));
            break;
        }
        case 1: {
            const QList<qint64> numbers = {0, -3, 9, 10, 100};
            if (i > 0)
                t.setNumber(1, r, numbers[i]);
            break;
        }
        case 2: {
            const QList<QDateTime> at = {QDateTime(), QDateTime(QDate(2003, 1, 1), QTime(0, 0)),
                                         QDateTime(QDate(2003, 1, 1), QTime(9, 0)), QDateTime(QDate(2003, 1, 2), QTime(0, 0)),
                                         QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59))};
            t.setDateTime(1, r, at[i]);
            break;
        }
        case 3:
            t.setText(1, r, ascending[i]);
            break;
        }
    }
    // Column 0 reading 0 to 4 afterwards shows whole rows moved with the key; the descending sort
    // is checked as the exact reverse, so empty cells then come last.
    t.sortRows(1, Qt::AscendingOrder, 0, 5);
    QCOMPARE(column(t, 1), ascending);
    QCOMPARE(column(t, 0), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    t.sortRows(1, Qt::DescendingOrder, 0, 5);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(t, 1), descending);
}

void TestCellTable::sortingKeepsRowsTogetherAndLeavesTheRestAlone()
{
    CellTable t;
    t.setColCount(3);
    t.setRowCount(6);
    // Rows 0..4 are sorted; row 5 (a total line) stays where it is.
    const QList<int> amounts = {30, 10, 20, 10, 30, 100};
    for (int r = 0; r < 6; ++r) {
        t.setText(0, r, QStringLiteral("name%1").arg(r));
        t.setMoney(1, r, Money::fromYuan(amounts[r]));
        t.setNumber(2, r, r);
    }
    t.setText(0, 5, QStringLiteral("合计"));
    // Sorts column 1 over rows 0 up to but not including 5. Stable ascending by amount gives 10
    // (row 1), 10 (row 3), 20 (row 2), 30 (row 0), 30 (row 4), so column 2, which carries the
    // original row numbers, reads 1, 3, 2, 0, 4.
    t.sortRows(1, Qt::AscendingOrder, 0, 5);
    // Equal amounts keep their order; every row's cells move together.
    QCOMPARE(column(t, 0), (QStringList{QStringLiteral("name1"), QStringLiteral("name3"), QStringLiteral("name2"), QStringLiteral("name0"), QStringLiteral("name4"), QStringLiteral("合计")}));
    QCOMPARE(column(t, 2), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("5")}));
    QCOMPARE(t.money(1, 5), Money::fromYuan(100));
    // Cells of different types order by type: empty, numbers, amounts, date-times, texts.
    t.setText(1, 0, QStringLiteral("text"));
    t.setEmpty(1, 1);
    t.setNumber(1, 2, 5);
    t.setDateTime(1, 3, QDateTime(QDate(2001, 1, 1), QTime(1, 0)));
    // The rows now hold name1, name3, name2, name0, name4 with a text, an empty cell, number 5, a
    // date-time and the remaining amount 30, so the type order yields name3, name2, name4, name0,
    // name1.
    t.sortRows(1, Qt::AscendingOrder, 0, 5);
    QCOMPARE(column(t, 0).mid(0, 5), (QStringList{QStringLiteral("name3"), QStringLiteral("name2"), QStringLiteral("name4"), QStringLiteral("name0"), QStringLiteral("name1")}));
    // compare(column, rowA, rowB) follows the same order: row 0 (empty) is before row 1 (number),
    // row 4 (text) is after row 3 (date-time), and a row equals itself.
    QVERIFY(t.compare(1, 0, 1) < 0);
    QVERIFY(t.compare(1, 4, 3) > 0);
    QCOMPARE(t.compare(1, 2, 2), 0);
}

void TestCellTable::snapshotAndColumnRange()
{
    CellTable cells = filled(3, 2);
    cells.setMoney(2, 1, Money::fromYuan(12));
    // GridSnapshot puts the header texts in row 0 above the cell rows, so 2 cell rows give
    // rowCount 3 and grid row 2 is cell row 1; headers read as Text and the 12-yuan money cell
    // shows as "￥012.00".
    auto grid = std::make_shared<GridSnapshot>(QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, cells);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->rowTexts(0), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(grid->rowTexts(2), (QStringList{textOf(0, 1), textOf(1, 1), QStringLiteral("￥012.00")}));
    QCOMPARE(grid->type(2, 2), CellType::Money);
    QCOMPARE(grid->type(2, 0), CellType::Text);

    // Columns 1.. of the grid, and one more it does not have.
    const ColumnRange range(grid, 1, 3);
    QCOMPARE(range.colCount(), 3);
    QCOMPARE(range.rowTexts(0), (QStringList{QStringLiteral("乙"), QStringLiteral("丙"), QString()}));
    QCOMPARE(range.type(1, 2), CellType::Money);
    QCOMPARE(range.value(1, 2), Money::fromYuan(12).units());
    QCOMPARE(range.type(2, 2), CellType::Empty);

    // A TextTable built from ragged rows takes its column count from the longest row and pads
    // shorter rows with empty, Empty-typed cells.
    const TextTable texts({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}});
    QCOMPARE(texts.colCount(), 2);
    QCOMPARE(texts.rowTexts(1), (QStringList{QStringLiteral("c"), QString()}));
    QCOMPARE(texts.type(1, 1), CellType::Empty);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCellTable)
#include "tst_cell_table.moc"
