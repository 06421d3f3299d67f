/*
 * Routes grid and table reports either to the modal ReportPreviewDialog or to a presenter
 * installed through setGridReportPresenter. The presenter is kept in one function-local static
 * shared by every call. prepareGridReport reads a column snapshot when the callback came from
 * gridCells for the same grid, and otherwise resolves every record through the callback at once.
 */
#include "data/GridReportPrint.h"

#include "data/ReportPreview.h"
#include "data/ReportRenderer.h"
#include "data/StringGrid.h"

namespace {

GridReportPresenter &presenter()
{
    static GridReportPresenter p;
    return p;
}

} // namespace

PreparedReport prepareGridReport(const StringGrid &grid, const ReportTemplate &layout,
                                 const ReportValueCallback &callback)
{
    // target<GridCellAnswer>() is non-null only when the callback holds exactly that type, as
    // gridCells builds it, and only for the grid passed here. The cell count is capped by the
    // template: 8 cells with a 5-cell layout read 5 columns.
    if (const GridCellAnswer *cells = callback.target<GridCellAnswer>(); cells && cells->grid == &grid) {
        return PreparedReport(layout, std::make_shared<ColumnRange>(grid.snapshot(), cells->columnOffset,
                                                                    qMin(cells->cells, layout.cellCount())));
    }
    return PreparedReport(resolveGridReport(layout, grid.rowCount(), callback));
}

ReportValueCallback gridCells(const StringGrid &grid, int cells, int columnOffset)
{
    return GridCellAnswer{&grid, cells, columnOffset};
}

void answerGridCell(const StringGrid &grid, const QString &name, int record, int cells, int columnOffset,
                    QString &value)
{
    answerCellVariable(name, record, cells, columnOffset,
                       [&grid](int col, int row) { return grid.cell(col, row); }, value);
}

void showGridReport(QWidget *parent, const StringGrid &grid, const ReportTemplate &layout,
                    const ReportValueCallback &callback)
{
    // A presenter always gets the resolved texts, even for the usual callback, so a test sees the
    // same strings the callback gives.
    if (presenter()) {
        presenter()(resolveGridReport(layout, grid.rowCount(), callback));
        return;
    }
    ReportPreviewDialog preview(prepareGridReport(grid, layout, callback), parent);
    preview.exec();
}

void showTableReport(QWidget *parent, std::shared_ptr<const TableSource> records, const ReportTemplate &layout)
{
    auto cells = std::make_shared<ColumnRange>(std::move(records), 0, layout.cellCount());
    if (presenter()) {
        // Every row goes in, including row 0 with the column titles.
        GridReport report{layout, {}};
        for (int r = 0; r < cells->rowCount(); ++r)
            report.rows << cells->rowTexts(r);
        presenter()(report);
        return;
    }
    ReportPreviewDialog preview(PreparedReport(layout, std::move(cells)), parent);
    preview.exec();
}

bool renderGridReportToPdf(const QString &path, const StringGrid &grid, const ReportTemplate &layout,
                           const ReportValueCallback &callback, QString *error)
{
    return prepareGridReport(grid, layout, callback).writePdf(path, error);
}

GridReportPresenter setGridReportPresenter(GridReportPresenter p)
{
    // The previous presenter is moved out before the new one is stored, so a caller can put it
    // back later.
    GridReportPresenter previous = std::move(presenter());
    presenter() = std::move(p);
    return previous;
}
