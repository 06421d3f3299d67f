/*
 * Decides from the dialog's LinePick which line 确定 and 删除 act on, and writes lines. saveLine adds
 * or changes a line, and deleteBillLine marks one deleted. Each writes inside a Transaction with
 * its log row and commits last, so an early return or a throw skips the commit. Row versions guard
 * every change, so a line another client changed or deleted raises StaleRowError.
 */
#include "books/LineEdits.h"

#include "books/BookTexts.h"
#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace Books {

namespace {

// The table, key column and live flag column that updateLoadedRow and insertRow work on.
const RowTable LinesTable{QStringLiteral("AccoutList"), QStringLiteral("AL_ID"), QStringLiteral("AL_EXIST")};

LineGrid ownGrid(BillType billType)
{
    // A return bill's own lines are in the Returns grid; purchase and sale lines are in Main.
    return isReturn(billType) ? LineGrid::Returns : LineGrid::Main;
}

bool billIsLive(Database &db, qint64 billId)
{
    Query q(db, QStringLiteral("SELECT S_O_ID FROM Orders WHERE S_O_EXIST=0 AND S_O_ID=:id"));
    q.bind(QStringLiteral(":id"), billId).exec();
    return q.next();
}

// As the chooser offers them: a named specification whose product, series
// and sort all exist.
bool specIsOffered(Database &db, qint64 specId)
{
    // The inner joins drop a specification whose product, series or sort row is gone; COALESCE
    // makes a null name fail like an empty one.
    Query q(db, QStringLiteral("SELECT PSC.PSC_ID FROM ProductSpec PSC "
                               "JOIN Products P ON P.P_ID=PSC.P_ID "
                               "JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
                               "JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID "
                               "WHERE PSC.PSC_ID=:id AND COALESCE(PSC.PSC_SPEC,'')<>''"));
    q.bind(QStringLiteral(":id"), specId).exec();
    return q.next();
}

} // namespace

std::optional<LoadedRow> lineToChange(BillType billType, const LinePick &pick)
{
    // After 确定 the grid is None, so the next 确定 adds a new line instead of writing over the last
    // one.
    if (!pick.line || pick.deletedHere || pick.grid != ownGrid(billType))
        return std::nullopt;
    return pick.line->row;
}

LineDeletion lineToDelete(BillType billType, const LinePick &pick)
{
    if (!pick.line)
        return {pickLineToDeleteMessage(), std::nullopt};
    // Neither problem nor line: a second 删除 of the same line does nothing.
    if (pick.deletedHere)
        return {};
    // In a return only the return lines are the bill's own; a purchase or
    // sale line stays picked after 确定 and may still be deleted.
    if (isReturn(billType) && pick.grid != LineGrid::Returns)
        return {};
    // For a purchase or sale, a live picked line is deleted from any grid, even after 确定.
    return {{}, pick.line->row};
}

SavedLine saveLine(Database &db, qint64 billId, const std::optional<LoadedRow> &changed, const LineValues &values)
{
    Transaction t(db);
    // Checked inside the transaction, so a bill deleted meanwhile stops both adding and changing a
    // line.
    if (!billIsLive(db, billId))
        throw StaleRowError();
    // Returned rather than thrown; saved() is then false and the caller shows the message.
    if (!specIsOffered(db, values.specId))
        return {chooseProductMessage(), {}};
    ColumnValues columns = {{QStringLiteral("PSC_ID"), values.specId},
                            {QStringLiteral("AL_PRICE"), QVariant::fromValue(values.price)},
                            {QStringLiteral("AL_NUMBER"), values.quantity},
                            {QStringLiteral("AL_AGIO"), values.agio}};
    SavedLine saved;
    if (changed) {
        saved.row = updateLoadedRow(db, LinesTable, *changed, columns);
    } else {
        // The bill id is written only on insert, which keeps a changed line on its own bill.
        columns.insert(columns.begin(), {QStringLiteral("AL_O_ID"), billId});
        // The new row is returned at version 0, the version later edits and deletes of it must
        // match.
        saved.row = {insertRow(db, LinesTable, columns), 0};
    }
    writeLog(db, billLineSavedLog());
    t.commit();
    return saved;
}

void deleteBillLine(Database &db, const LoadedRow &line)
{
    Transaction t(db);
    // A line changed or deleted by another client no longer matches its id, version and live flag.
    Query q(db, QStringLiteral("UPDATE AccoutList SET AL_EXIST=1, ROW_VERSION=ROW_VERSION+1 "
                               "WHERE AL_ID=:id AND ROW_VERSION=:version AND AL_EXIST=0"));
    q.bind(QStringLiteral(":id"), line.id).bind(QStringLiteral(":version"), line.version).exec();
    if (q.rowsAffected() != 1)
        throw StaleRowError();
    writeLog(db, billLineDeletedLog());
    t.commit();
}

} // namespace Books
