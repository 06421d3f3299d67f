// Filling the string grid the way the list windows do: set the row count,
// then write every cell in a loop. Prints the time and the memory it takes,
// and what preparing a grid report of the same table costs.
//
//   build/benchmarks/bench_string_grid [rows]

#include "BenchSupport.h"
#include "data/GridReportPrint.h"
#include "data/ReportRenderer.h"
#include "data/StringGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

// Resident memory of the process in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void report(const char *what, qint64 ms, qint64 kib = -1)
{
    if (kib >= 0)
        std::printf("%-34s %8lld ms %10.1f MiB\n", what, qint64(ms), kib / 1024.0);
    else
        std::printf("%-34s %8lld ms\n", what, qint64(ms));
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    constexpr int cols = 7;
    const QStringList samples = {QStringLiteral("上海华联超市有限公司"), QStringLiteral("王小二"),
                                 QStringLiteral("￥1,234.50"),           QStringLiteral("2003-01-01 16:06:36"),
                                 QStringLiteral("13900001111"),          QStringLiteral("月结"),
                                 QStringLiteral("南京路100号")};

    StringGrid grid;
    grid.resize(1000, 700);
    grid.show();
    QCoreApplication::processEvents();
    std::printf("String grid, %d rows x %d columns (%lld cells)\n", rows, cols, qint64(rows) * cols);

    const qint64 before = residentKiB();
    QElapsedTimer timer;

    // Texts made beforehand: what the grid itself costs.
    QList<QString> texts;
    texts.reserve(qsizetype(rows) * cols);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            texts.append(samples.at(c) + QString::number(r));
    }
    const qint64 withTexts = residentKiB();
    timer.start();
    clearGrid(&grid);
    grid.setColCount(cols);
    grid.setColWidths({150, 60, 100, 130, 90, 50, 150});
    for (int c = 0; c < cols; ++c)
        grid.setCell(c, 0, QStringLiteral("列%1").arg(c));
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid.setCell(c, r, texts.at(qsizetype(r - 1) * cols + c));
    }
    const qint64 fill = timer.restart();
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    const qint64 paint = timer.restart();
    report("fill, texts made beforehand", fill, residentKiB() - withTexts);
    report("first repaint after the fill", paint);
    texts.clear();
    texts.squeeze();

    // Texts made while filling, as a window writes what its query returns.
    clearGrid(&grid);
    timer.restart();
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid.setCell(c, r, samples.at(c) + QString::number(r));
    }
    QCoreApplication::processEvents();
    report("fill, texts made in the loop", timer.restart());

    grid.selectCell(3, rows / 2);
    timer.restart();
    clearGrid(&grid);
    QCoreApplication::processEvents();
    report("clearGrid", timer.elapsed());

    // Refill, then the report of the same table.
    grid.setColCount(cols);
    grid.setRowCount(rows + 1);
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid.setCell(c, r, samples.at(c) + QString::number(r));
    }
    const qint64 beforeReport = residentKiB();
    timer.restart();
    const GridReport resolved = resolveGridReport(reportTemplate(ReportId::StockList), grid.rowCount(),
                                                  gridCells(grid, 6));
    const qint64 resolve = timer.restart();
    const PreparedReport prepared(resolved);
    const int pages = prepared.pageCount();
    const qint64 layout = timer.restart();
    report("report: resolve cell variables", resolve);
    report("report: wrap texts, paginate", layout, residentKiB() - beforeReport);
    // What the print button does now: the grid's cells read as pages are needed.
    timer.restart();
    const PreparedReport fromGrid = prepareGridReport(grid, reportTemplate(ReportId::StockList), gridCells(grid, 6));
    QImage sheet(794, 1123, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        fromGrid.paintPage(painter, 0);
    }
    report("report from the grid: first page", timer.elapsed());
    // Memory figures are growth of the resident set; freed memory the
    // allocator keeps for reuse is not returned, so they are upper bounds.
    std::printf("report pages: %d; resident now %.1f MiB (%.1f MiB at the start)\n", pages, residentKiB() / 1024.0,
                before / 1024.0);
    return 0;
}
