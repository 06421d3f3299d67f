#pragma once

#include "data/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A grid report walks a record counter over the rows of a grid and asks the
// window, variable by variable, for the texts of the framed cells: for record
// r and cell k the engine calls the window's value callback with the name
// "cellk" (as the templates spell it), the record number and a value slot
// that starts empty. Record 0 is the grid's header row, so the column titles
// print as the first table row, and a total line, where the grid has one,
// prints last.
using ReportValueCallback = std::function<void(const QString &name, int record, QString &value)>;

// The number k of a variable named "Cellk" in any letter case, when
// 1 <= k <= cells; 0 for every other name ("Cell0", "Cell01", "Cellx", ...).
int cellVariableNumber(QStringView name, int cells);

// The answer of a list window's callback: for "Cellk" (k up to cells) the
// text of column k - 1 + columnOffset in row record; other names leave value
// as it was. Returns whether the name was answered.
bool answerCellVariable(const QString &name, int record, int cells, int columnOffset,
                        const std::function<QString(int col, int row)> &cellText, QString &value);

// A report ready to lay out: the template and the cell texts of every record.
struct GridReport
{
    ReportTemplate layout;
    QList<QStringList> rows; // one entry per record, each with layout.cellCount() texts
};

// Walks the records 0 .. recordCount - 1 through the callback.
GridReport resolveGridReport(const ReportTemplate &layout, int recordCount, const ReportValueCallback &callback);

// Layout of the printed page, in template units.

// Space between a cell's frame and its text, on each side.
constexpr double kReportCellPadding = 2.0;
// Height of the title band on the first page.
constexpr double kReportTitleBandHeight = 56.0;

// Left edge of each cell, counted from the printable area's left edge.
QList<double> reportCellLefts(const ReportTemplate &layout);

// Height of a data row whose tallest cell text needs textHeight units.
double reportRowHeight(const ReportTemplate &layout, double textHeight);

struct ReportRowPlacement
{
    int page = 0;
    double top = 0;     // from the printable area's top edge
    double height = 0;
};

struct ReportPagination
{
    int pageCount = 1;
    QList<ReportRowPlacement> rows; // one per record
};

// Places the rows top to bottom: the first page starts under the title band,
// the others at the top; a row that does not fit moves to the next page
// whole. A row taller than a page gets a page of its own (and is cut there):
// the report renderer hands such a row over in page-high parts.
ReportPagination paginateReport(const ReportTemplate &layout, const QList<double> &rowHeights);

// The same a row at a time, from the top of any page: what a page holds
// follows from the row it starts with alone, so pages can be laid out as
// they are needed instead of all at once.
class ReportPageFiller
{
public:
    ReportPageFiller(const ReportTemplate &layout, int page);

    // Where the next row goes; a row that does not fit starts the next page.
    ReportRowPlacement place(double height);
    int page() const { return m_page; }

private:
    double m_body = 0;
    int m_page = 0;
    double m_y = 0;
    bool m_placedAny = false;
};
