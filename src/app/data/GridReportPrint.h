#pragma once

#include "data/GridReport.h"

#include <functional>
#include <memory>

class PreparedReport;
class QWidget;
class StringGrid;
class TableSource;

// Printing a list window's grid: the window's print button calls
// showGridReport with its grid, the template it prints and its value
// callback; the engine walks the records 0 .. rowCount() - 1 (header row
// first) and opens the preview, which shows the first page at once and
// lays out the others as they are needed; the user prints, saves a PDF or
// exports the table from there.

// The usual callback: "Cellk" (any case, k up to `cells`) reads column
// k - 1 + columnOffset of the record's grid row. The report then reads the
// grid's cells from a snapshot of them instead of asking for each text.
ReportValueCallback gridCells(const StringGrid &grid, int cells, int columnOffset = 0);
// The same for a window that writes its own callback.
void answerGridCell(const StringGrid &grid, const QString &name, int record, int cells, int columnOffset,
                    QString &value);

// What gridCells holds, so that the engine can tell it from other callbacks.
struct GridCellAnswer
{
    const StringGrid *grid = nullptr;
    int cells = 0;
    int columnOffset = 0;

    void operator()(const QString &name, int record, QString &value) const
    {
        answerGridCell(*grid, name, record, cells, columnOffset, value);
    }
};

// The report of a grid. With the usual callback its records are a snapshot
// of the grid's cells, typed as in the grid and read as the pages are laid
// out; with any other, the texts the callback gives, resolved at once.
PreparedReport prepareGridReport(const StringGrid &grid, const ReportTemplate &layout,
                                 const ReportValueCallback &callback);

// Prepares the report and shows it in the modal preview.
void showGridReport(QWidget *parent, const StringGrid &grid, const ReportTemplate &layout,
                    const ReportValueCallback &callback);

// The same for records that are no grid's (a list read from the database):
// record 0 holds the column titles, cell k prints column k - 1.
void showTableReport(QWidget *parent, std::shared_ptr<const TableSource> records, const ReportTemplate &layout);

// Prepares the report and writes its pages as PDF, without a window.
bool renderGridReportToPdf(const QString &path, const StringGrid &grid, const ReportTemplate &layout,
                           const ReportValueCallback &callback, QString *error = nullptr);

// Tests of the windows take the resolved report here instead of a preview
// opening. Returns the presenter replaced; an empty one restores the preview.
using GridReportPresenter = std::function<void(const GridReport &report)>;
GridReportPresenter setGridReportPresenter(GridReportPresenter presenter);
