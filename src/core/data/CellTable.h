#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// What a cell holds. Amounts, numbers and date-times are kept as values, so
// that they sort by value and reach a spreadsheet as numbers.
enum class CellType : quint8 { Empty, Text, Money, Number, DateTime };

// How the typed values read in a grid, a report and a CSV file.
QString moneyCellText(Money value);          // "￥1,234.50"
QString numberCellText(qint64 value);        // "-1234"
QString dateTimeCellText(const QDateTime &value); // "2003-01-01 16:06:36"; the date alone at midnight

// The cells of a grid below its header row, kept compactly column by column:
// per cell one 64-bit value and one type byte, the texts of a column one
// after another in a single block of characters. A million rows of a dozen
// columns take a few hundred megabytes at most, not the gigabytes of as many
// separate strings.
//
// Copies are cheap and independent: columns are shared until either side
// writes to one, which then gets a copy of its own. A background job reads
// its copy on a worker thread while the window goes on changing the grid;
// only the thread that owns a table writes to it or copies it.
class CellTable
{
public:
    CellTable() = default;

    int colCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    // New cells are empty; cells that stay keep their contents.
    void setColCount(int cols);
    void setRowCount(int rows);
    // Every cell empty, the shape kept; the memory of the old texts is freed.
    void clear();

    // Outside the table: Empty, empty text, zero.
    CellType type(int col, int row) const;
    bool isEmpty(int col, int row) const { return type(col, row) == CellType::Empty; }
    // The cell as shown: typed values in their text form.
    QString text(int col, int row) const;
    // A Text cell's characters, without a copy; empty for other cells. Valid
    // until the column is next written.
    QStringView textView(int col, int row) const;
    // The value of a Money, Number or DateTime cell (units of Money,
    // the number, milliseconds of the wall-clock time taken as UTC).
    qint64 value(int col, int row) const;
    Money money(int col, int row) const;
    qint64 number(int col, int row) const;
    QDateTime dateTime(int col, int row) const;

    // Writes are ignored outside the table. An empty text or an invalid
    // date-time empties the cell.
    void setText(int col, int row, QStringView text);
    void setMoney(int col, int row, Money value);
    void setNumber(int col, int row, qint64 value);
    void setDateTime(int col, int row, const QDateTime &value);
    void setEmpty(int col, int row);

    // Negative, zero or positive as row a comes before, with or after row b
    // in column col: empty cells first, then numbers, amounts and date-times
    // by value, then texts by text (letter case ignored). Cells of different
    // types order by type.
    int compare(int col, int a, int b) const;
    // Puts rows [first, end) in order of column col; rows that compare equal
    // keep their order.
    void sortRows(int col, Qt::SortOrder order, int first, int end);
    // The order sortRows would give: sorted[i] is the row that goes to first + i.
    std::vector<int> sortedRows(int col, Qt::SortOrder order, int first, int end) const;
    // Rows [first, first + order.size()) become the rows order[i].
    void permuteRows(const std::vector<int> &order, int first);

    // Memory held by the cells, for measurements.
    qint64 bytesUsed() const;

private:
    struct Column;
    const Column *column(int col) const;
    Column &writable(int col);
    void store(int col, int row, CellType type, qint64 value);

    std::vector<std::shared_ptr<Column>> m_columns;
    int m_rows = 0;
};
