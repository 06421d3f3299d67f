#pragma once

#include "data/CellTable.h"
#include "data/TableSource.h"

#include <QList>
#include <QString>
#include <QTableView>

#include <initializer_list>
#include <memory>

class QAction;
class QMenu;
class StringGridModel;

// The string grid of the list windows. Coordinates are those of the old
// grids: cell(col, row), row 0 being the fixed header row with the column
// titles (shown as the table's header, so it stays in view while scrolling),
// the data rows counting from 1. With a fixed first column, column 0 is shown
// as the row header, colWidth(0) wide, and scrolls only vertically.
//
// Filling is cheap: setCell() only stores the text, and the view hears of
// all changes at once when control returns to the event loop, so a window
// may set the row count and write a million rows of cells in a loop. The
// cells are kept compactly (CellTable); amounts, numbers and date-times may
// be written as values (setMoney, setNumber, setDateTime): they show as
// text, amounts and numbers right-aligned, sort by value and go to a
// spreadsheet as numbers.
//
// Cells are read-only. Selecting a cell highlights its row and reports the
// cell by cellSelected(); Ctrl+C copies the selected cells, tab-separated;
// the context menu offers 复制, export to a spreadsheet and whatever actions
// the window adds.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    int colCount() const;
    void setColCount(int count);        // at least 1
    // Rows including the header row.
    int rowCount() const;
    void setRowCount(int count);        // at least 1; existing cells stay

    // The text shown; empty outside the grid.
    QString cell(int col, int row) const;
    // Empty outside the grid; the header row holds texts only.
    CellType cellType(int col, int row) const;
    // Writes are ignored outside the grid. A typed value written to the
    // header row is kept as its text.
    void setCell(int col, int row, const QString &text);
    void setMoney(int col, int row, Money value);
    void setNumber(int col, int row, qint64 value);
    // An invalid date-time empties the cell.
    void setDateTime(int col, int row, const QDateTime &value);

    // Replaces the whole grid with a table made elsewhere (a listing built
    // on a worker thread, say): its header row and its cells, shared rather
    // than copied.
    void setTable(const GridSnapshot &table);

    // Widths in pixels; 64 until set. Widths may be set before the columns exist.
    // A column is shown wider when its header or first rows' texts need it.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    void setColWidths(std::initializer_list<int> widths);
    void setColWidths(const QList<int> &widths);

    bool fixedColumn() const { return m_fixedColumn; }
    void setFixedColumn(bool fixed);

    // The selected cell, -1 for both when none is. row() >= 1 for a data row.
    int row() const;
    int col() const;
    // Makes the cell of a data row the current one (emits cellSelected).
    void selectCell(int col, int row);

    // The texts of the selected cells: a line per row, tab between cells.
    QString selectedText() const;
    void copySelection() const;

    // Appended to the context menu, after the grid's own entries.
    void addContextAction(QAction *action);
    QMenu *contextMenu() const { return m_menu; }

    // Sorting by a click on a column title, off until a window turns it on.
    // A second click on the same title reverses the order. The last
    // summaryRowCount() rows (a total line) stay last.
    bool isSortable() const { return m_sortable; }
    void setSortable(bool sortable);
    int summaryRowCount() const { return m_summaryRows; }
    void setSummaryRowCount(int rows);
    // Puts the data rows in order of a grid column, as the click does.
    void sortByColumn(int col, Qt::SortOrder order);

    // All cells, header row first, as shown.
    QList<QStringList> table() const;
    // The grid as it stands, for a job that reads it on another thread while
    // the grid goes on changing; made without copying the cells.
    std::shared_ptr<const GridSnapshot> snapshot() const;
    // Widths of all columns, for export.
    QList<int> colWidths() const;

Q_SIGNALS:
    void cellSelected(int col, int row);
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int gridCol(int modelCol) const { return modelCol + (m_fixedColumn ? 1 : 0); }
    int modelCol(int gridCol) const { return gridCol - (m_fixedColumn ? 1 : 0); }
    void applyWidths();
    void exportTo(bool xlsx);

    StringGridModel *m_model;
    QMenu *m_menu;
    QAction *m_copyAction;
    QList<int> m_widths;
    bool m_fixedColumn = false;
    bool m_focusing = false;
    bool m_sortable = false;
    int m_summaryRows = 0;
};

// Empties every cell of every row and column, the header row included, and
// leaves two rows: the header row and one empty data row. Nothing is
// selected afterwards, so the next click on any row is reported.
void clearGrid(StringGrid *grid);
