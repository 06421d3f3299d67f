// Filling the string grid with a large listing (twelve columns: texts,
// amounts, a quantity, a date-time), then sorting it by an amount and by a
// text column, and what it all takes in memory.
//
//   build/benchmarks/bench_grid_fill [rows]     (1000000 unless given)

#include "BenchSupport.h"
#include "LargeGrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    StringGrid grid;
    grid.resize(1200, 800);
    grid.show();
    QCoreApplication::processEvents();
    const double before = residentMiB();
    std::printf("String grid, %d rows x %lld columns\n", rows, qint64(largeGridTitles().size()));

    QElapsedTimer timer;
    timer.start();
    fillLargeGrid(grid, rows);
    const qint64 fill = timer.restart();
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    const qint64 paint = timer.restart();
    const double filled = residentMiB();
    std::printf("fill                         %8lld ms  resident +%.1f MiB (cells %.1f MiB)\n", fill, filled - before,
                grid.snapshot()->cells().bytesUsed() / 1048576.0);
    std::printf("first repaint                %8lld ms\n", paint);

    timer.restart();
    grid.sortByColumn(8, Qt::DescendingOrder);
    grid.viewport()->repaint();
    std::printf("sort by amount               %8lld ms\n", timer.restart());
    grid.sortByColumn(1, Qt::AscendingOrder);
    grid.viewport()->repaint();
    std::printf("sort by customer (text)      %8lld ms\n", timer.restart());

    timer.restart();
    clearGrid(&grid);
    QCoreApplication::processEvents();
    std::printf("clearGrid                    %8lld ms\n", timer.elapsed());
    std::printf("peak resident %.1f MiB (%.1f MiB before filling)\n", peakMiB(), before);
    return 0;
}
