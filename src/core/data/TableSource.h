#pragma once

#include "data/CellTable.h"

#include <QList>
#include <QStringList>

#include <memory>

// A table as exports and reports read it: rows of cells, row 0 being the
// column titles. Every implementation here is immutable once made, so one
// may be read on a worker thread while the window that made it goes on.
class TableSource
{
public:
    virtual ~TableSource() = default;

    virtual int rowCount() const = 0;
    virtual int colCount() const = 0;
    // Outside the table: Empty.
    virtual CellType type(int col, int row) const = 0;
    // As shown; empty outside the table.
    virtual QString text(int col, int row) const = 0;
    // The value of a Money, Number or DateTime cell, as CellTable::value.
    virtual qint64 value(int col, int row) const = 0;

    // The texts of a row, colCount() of them.
    QStringList rowTexts(int row) const;
};

// A grid as it stood: its header row and its cells.
class GridSnapshot : public TableSource
{
public:
    GridSnapshot() = default;
    GridSnapshot(QStringList header, CellTable cells);

    const QStringList &header() const { return m_header; }
    const CellTable &cells() const { return m_cells; }

    int rowCount() const override { return m_cells.rowCount() + 1; }
    int colCount() const override { return m_cells.colCount(); }
    CellType type(int col, int row) const override;
    QString text(int col, int row) const override;
    qint64 value(int col, int row) const override { return row == 0 ? 0 : m_cells.value(col, row - 1); }

private:
    QStringList m_header;
    CellTable m_cells;
};

// Rows of texts, every cell a Text cell.
class TextTable : public TableSource
{
public:
    explicit TextTable(QList<QStringList> rows);

    int rowCount() const override { return int(m_rows.size()); }
    int colCount() const override { return m_colCount; }
    CellType type(int col, int row) const override;
    QString text(int col, int row) const override;
    qint64 value(int, int) const override { return 0; }

private:
    QList<QStringList> m_rows;
    int m_colCount = 0;
};

// `count` columns of another table from column `first` on, as a report
// prints them: a column the table lacks reads empty.
class ColumnRange : public TableSource
{
public:
    ColumnRange(std::shared_ptr<const TableSource> table, int first, int count);

    int rowCount() const override { return m_table->rowCount(); }
    int colCount() const override { return m_count; }
    CellType type(int col, int row) const override;
    QString text(int col, int row) const override;
    qint64 value(int col, int row) const override;

private:
    bool inRange(int col) const { return col >= 0 && col < m_count; }

    std::shared_ptr<const TableSource> m_table;
    int m_first = 0;
    int m_count = 0;
};
