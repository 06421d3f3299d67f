/*
 * Fills a grid with the lines of one bill number under the titles of its bill type: line r of the
 * list goes to row r from row 1, the subtotal to the row after the last line, with the product
 * text the caller picks.
 */
#include "books/LineGrid.h"

#include "books/BookTexts.h"
#include "data/ListWindowFrame.h"
#include "data/StringGrid.h"

using namespace Books;

namespace {
// Eight widths, one for each column, the first for the narrow fixed column.
const QList<int> LineWidths = {15, 30, 200, 100, 30, 30, 100, 150};
}

void showLineGrid(StringGrid &grid, const LineList &lines, BillType type, LineProductText product,
                  EmptySubtotal empty)
{
    resetGridColumns(grid, LineWidths, lineTitles(type));
    const int n = int(lines.lines.size());
    // Row 0 holds the titles, so n lines need n + 2 rows; with no lines that is still 2, whether
    // or not the subtotal is shown.
    grid.setRowCount(n + 2);
    if (n == 0 && empty == EmptySubtotal::Hidden) {
        grid.setSummaryRowCount(0);
        return;
    }
    grid.setSummaryRowCount(1);
    for (int r = 1; r <= n; ++r) {
        const BillLine &line = lines.lines[r - 1];
        grid.setNumber(1, r, line.row.id);
        grid.setCell(2, r, product == LineProductText::Browser ? line.productText() : line.entryProductText());
        grid.setMoney(3, r, line.price);
        grid.setNumber(4, r, line.quantity);
        grid.setCell(5, r, agioText(line.agio));
        grid.setMoney(6, r, line.amount);
        grid.setCell(7, r, line.partner);
    }
    grid.setCell(3, n + 1, linesSubtotalCaption());
    grid.setMoney(6, n + 1, lines.subtotal);
}
