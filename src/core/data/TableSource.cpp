/*
 * Provides the table views that exports read. GridSnapshot puts its header in front as row 0,
 * shifting each CellTable row down by one. TextTable holds plain text rows and is as wide as its
 * longest row. ColumnRange maps a window of columns onto a shared table. Reads outside a table
 * give Empty, empty text or 0.
 */
#include "data/TableSource.h"

QStringList TableSource::rowTexts(int row) const
{
    QStringList texts;
    // Goes through the virtual text(), so each subclass applies its own row and column rules.
    texts.reserve(colCount());
    for (int c = 0; c < colCount(); ++c)
        texts.append(text(c, row));
    return texts;
}

GridSnapshot::GridSnapshot(QStringList header, CellTable cells) : m_header(std::move(header)), m_cells(std::move(cells))
{
}

CellType GridSnapshot::type(int col, int row) const
{
    // A blank title reads Empty even when its column lies inside the grid.
    if (row == 0)
        return col >= 0 && col < colCount() && !m_header.value(col).isEmpty() ? CellType::Text : CellType::Empty;
    // Grid row n is CellTable row n-1: row 1 reads cells row 0.
    return m_cells.type(col, row - 1);
}

QString GridSnapshot::text(int col, int row) const
{
    if (row == 0)
        return col >= 0 && col < colCount() ? m_header.value(col) : QString();
    return m_cells.text(col, row - 1);
}

TextTable::TextTable(QList<QStringList> rows) : m_rows(std::move(rows))
{
    // Shorter rows are not padded; text() reads empty past their end through QStringList::value.
    for (const QStringList &row : std::as_const(m_rows))
        m_colCount = qMax(m_colCount, int(row.size()));
}

CellType TextTable::type(int col, int row) const
{
    return text(col, row).isEmpty() ? CellType::Empty : CellType::Text;
}

QString TextTable::text(int col, int row) const
{
    // QStringList::value gives an empty string for a column the row lacks.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(col) : QString();
}

ColumnRange::ColumnRange(std::shared_ptr<const TableSource> table, int first, int count)
    : m_table(std::move(table)), m_first(first), m_count(qMax(0, count))
{
}

CellType ColumnRange::type(int col, int row) const
{
    // col counts from m_first: with first 2, col 1 reads column 3 of the table; columns past the
    // table's width follow its outside-the-table rule.
    return inRange(col) ? m_table->type(m_first + col, row) : CellType::Empty;
}

QString ColumnRange::text(int col, int row) const
{
    return inRange(col) ? m_table->text(m_first + col, row) : QString();
}

qint64 ColumnRange::value(int col, int row) const
{
    return inRange(col) ? m_table->value(m_first + col, row) : 0;
}
