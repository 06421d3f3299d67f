// Exporting a large grid to XLSX (and to CSV) the way the grid's context
// menu does: a snapshot of the cells written by a background job. Prints the
// time, the file size and the memory (VmHWM, the most the process held).
//
//   build/benchmarks/bench_xlsx_export [rows]     (1000000 unless given)

#include "BenchSupport.h"
#include "LargeGrid.h"
#include "data/BackgroundJob.h"
#include "data/GridExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

qint64 exportTimed(const std::shared_ptr<const GridSnapshot> &table, TableFormat format, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    BackgroundJob job;
    QEventLoop done;
    QObject::connect(&job, &BackgroundJob::finished, &done, &QEventLoop::quit);
    QObject::connect(&job, &BackgroundJob::failed, [](const QString &message) {
        std::printf("failed: %s\n", qPrintable(message));
    });
    job.start([table, format, path](JobContext &context) {
        QString error;
        const bool written = format == TableFormat::Xlsx
                                 ? writeXlsxFile(path, *table, largeGridWidths(), QStringLiteral("销售明细"), &error, &context)
                                 : writeCsvFile(path, *table, &error, &context);
        if (!written)
            throw JobError(error);
        return QVariant();
    });
    done.exec();
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    StringGrid grid;
    fillLargeGrid(grid, rows);
    QCoreApplication::processEvents();
    std::printf("Export of a grid of %d rows x %lld columns\n", rows, qint64(largeGridTitles().size()));
    std::printf("after filling the grid: resident %.1f MiB, peak %.1f MiB\n", residentMiB(), peakMiB());

    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("export.xlsx"));
    const qint64 xlsxMs = exportTimed(grid.snapshot(), TableFormat::Xlsx, xlsx);
    std::printf("XLSX  %8lld ms  %7.1f MiB file  peak %.1f MiB\n", xlsxMs, QFileInfo(xlsx).size() / 1048576.0,
                peakMiB());
    const QString csv = dir.filePath(QStringLiteral("export.csv"));
    const qint64 csvMs = exportTimed(grid.snapshot(), TableFormat::Csv, csv);
    std::printf("CSV   %8lld ms  %7.1f MiB file  peak %.1f MiB\n", csvMs, QFileInfo(csv).size() / 1048576.0,
                peakMiB());
    return 0;
}
