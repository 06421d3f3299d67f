// The print preview of a large grid: how long until its first page shows,
// how long the background job takes to find every page, and the memory
// either takes (VmHWM, the most the process held at any time).
//
//   build/benchmarks/bench_report_preview [rows]     (1000000 unless given)

#include "BenchSupport.h"
#include "LargeGrid.h"
#include "data/GridReportPrint.h"
#include "data/ReportPreview.h"
#include "data/ReportRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    StringGrid grid;
    fillLargeGrid(grid, rows);
    QCoreApplication::processEvents();
    std::printf("Print preview of a grid of %d rows x %lld columns (template ProductBillLines)\n", rows,
                qint64(largeGridTitles().size()));
    std::printf("after filling the grid: resident %.1f MiB, peak %.1f MiB\n", residentMiB(), peakMiB());

    QElapsedTimer timer;
    timer.start();
    ReportPreviewDialog preview(prepareGridReport(grid, reportTemplate(ReportId::ProductBillLines), gridCells(grid, 13)));
    preview.show();
    // The first page painted, as the user first sees it.
    preview.pagesView()->viewport()->repaint();
    const qint64 firstPage = timer.elapsed();
    std::printf("first page shown               %8lld ms  peak %.1f MiB\n", firstPage, peakMiB());

    QEventLoop waiting;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
        if (!preview.isPaginating())
            waiting.quit();
    });
    poll.start(50);
    waiting.exec();
    QCoreApplication::processEvents();
    std::printf("all pages found (background)   %8lld ms  peak %.1f MiB, %d pages\n", timer.elapsed(), peakMiB(),
                preview.report().knownPageCount());

    // Paging through the middle of the report.
    timer.restart();
    QAbstractScrollArea *view = preview.pagesView();
    for (int step = 1; step <= 20; ++step) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 21 * step);
        view->viewport()->repaint();
    }
    std::printf("20 jumps through the report    %8lld ms  (%s)\n", timer.elapsed(),
                qPrintable(preview.pageLabel()->text()));
    std::printf("resident at the end %.1f MiB, peak %.1f MiB\n", residentMiB(), peakMiB());
    return 0;
}
