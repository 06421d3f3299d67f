#pragma once

#include "books/BillLines.h"
#include "books/LineEntry.h"
#include "data/StoredRow.h"

#include <QString>

#include <optional>

class Database;

// Adding, changing and deleting the lines of a bill in the line dialog.
namespace Books {

// The grid of the line dialog a line was picked in: the lines of the bill
// (for a return: of the bill returned against), or the return lines.
enum class LineGrid { None, Main, Returns };

// The dialog's pick. After 确定 the grid is None again while the line stays
// picked; a line the dialog itself deleted stays picked as deletedHere.
struct LinePick
{
    LineGrid grid = LineGrid::None;
    std::optional<BillLine> line;
    bool deletedHere = false;
};

// The row 确定 writes: the picked line when it was picked in the grid of
// the bill's own type (purchases and sales the main grid, returns the return
// grid) and is still there; nothing, for a new line, otherwise (a line of
// the bill returned against is only where a new return line starts from).
std::optional<LoadedRow> lineToChange(BillType billType, const LinePick &pick);

// What 删除 does: with a problem ("请指定相应的记录再删除" when no line is
// picked) it shows it; with a line it deletes it; with neither nothing
// happens (a line of the bill returned against, or a line deleted already).
struct LineDeletion
{
    QString problem;
    std::optional<LoadedRow> line;
};

LineDeletion lineToDelete(BillType billType, const LinePick &pick);

struct SavedLine
{
    QString problem; // non-empty: nothing written
    LoadedRow row;   // the line as stored, with its new version

    bool saved() const { return problem.isEmpty(); }
};

// Adds a line to the live bill, or writes the values into `changed` while
// nobody else changed or deleted that line since it was read. A changed line
// stays on its own bill. One transaction with the log row
// "更新帐单明细信息". A specification no longer offered by the catalogue
// gives "请选择对应的产品名称". StaleRowError when the line, or the bill,
// changed or went since; DbError.
SavedLine saveLine(Database &db, qint64 billId, const std::optional<LoadedRow> &changed, const LineValues &values);

// Marks the line deleted, with the log row "删除帐单中的明细", while nobody
// changed or deleted it since it was read; StaleRowError otherwise.
void deleteBillLine(Database &db, const LoadedRow &line);

} // namespace Books
