/*
 * Exports a table to an xlsx or CSV file on a BackgroundJob. exportTableInteractively asks for a
 * path in the documents folder, adds the format's extension when it is missing and hands off to
 * startTableExport. startTableExport attaches a progress dialog, reports a failure as an error
 * message and deletes the job once it finishes. The work lambda picks the writer by format and
 * turns a failed write into a JobError that carries the writer's message.
 */
#include "data/TableExport.h"

#include "data/BackgroundJob.h"
#include "data/JobProgressDialog.h"
#include "shell/MessageService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

BackgroundJob *startTableExport(QWidget *parent, std::shared_ptr<const TableSource> table, const QList<int> &widths,
                                TableFormat format, const QString &path, const QString &sheetName)
{
    auto *job = new BackgroundJob(parent);
    new JobProgressDialog(job, QStringLiteral("正在导出到 %1").arg(QFileInfo(path).fileName()), parent);
    QObject::connect(job, &BackgroundJob::failed, job,
                     [](const QString &message) { messages().error(QStringLiteral("导出失败：%1").arg(message)); });
    QObject::connect(job, &BackgroundJob::finished, job, &QObject::deleteLater);
    // The work holds the table and copies of everything else: nothing of the window.
    job->start([table = std::move(table), widths, format, path, sheetName](JobContext &context) {
        QString error;
        const bool written = format == TableFormat::Xlsx
                                 ? writeXlsxFile(path, *table, widths, sheetName, &error, &context)
                                 : writeCsvFile(path, *table, &error, &context);
        if (!written)
            throw JobError(error);
        // The written path is the job's result.
        return QVariant(path);
    });
    return job;
}

void exportTableInteractively(QWidget *parent, std::shared_ptr<const TableSource> table, const QList<int> &widths,
                              TableFormat format, const QString &suggestedName)
{
    const bool xlsx = format == TableFormat::Xlsx;
    QString base = spreadsheetSheetName(suggestedName);
    // Fallback when the suggested name gives no sheet name, as when none is passed.
    if (base.isEmpty())
        base = QStringLiteral("表格");
    const QString suffix = xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(
        parent, xlsx ? QStringLiteral("导出到 Excel") : QStringLiteral("导出为 CSV"), QDir(dir).filePath(base + suffix),
        xlsx ? QStringLiteral("Excel 工作簿 (*.xlsx)") : QStringLiteral("CSV 文件 (*.csv)"));
    // A cancelled dialog gives an empty path, and nothing is exported.
    if (path.isEmpty())
        return;
    // Example: "report" becomes "report.csv"; "Report.CSV" is kept, since the check ignores case.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    startTableExport(parent, std::move(table), widths, format, path, suggestedName);
}
