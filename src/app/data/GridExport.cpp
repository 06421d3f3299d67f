#include "data/GridExport.h"

#include "data/CsvText.h"
#include "shell/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace {

constexpr qsizetype kMaxCellText = 32767; // Excel's limit for one cell

QString sheetNameFrom(const QString &name)
{
    QString s;
    for (QChar c : name) {
        if (c == u'_' || c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\')
            continue;
        s += c;
    }
    s = s.trimmed();
    if (s.startsWith(u'\''))
        s.remove(0, 1);
    if (s.endsWith(u'\''))
        s.chop(1);
    return s.left(31);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool writeCsvFile(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    file.write(csvBytes(rows));
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool writeXlsxFile(const QString &path, const QList<QStringList> &rows, const QList<int> &widths,
                   const QString &sheetName, QString *error)
{
    if (rows.size() > LXW_ROW_MAX) {
        setError(error, QStringLiteral("行数超过 Excel 的上限"));
        return false;
    }
    // Constant-memory mode streams the rows through a temporary file instead
    // of holding every string until the end.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(fileName.constData(), &options);
    if (!book) {
        setError(error, QStringLiteral("无法创建文件 %1").arg(path));
        return false;
    }
    const QByteArray name = sheetNameFrom(sheetName).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
    if (!sheet) {
        workbook_close(book);
        QFile::remove(path);
        setError(error, QStringLiteral("无法创建工作表"));
        return false;
    }
    for (qsizetype c = 0; c < widths.size() && c < LXW_COL_MAX; ++c)
        worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(qMax(0, widths.at(c))), nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_error failure = LXW_NO_ERROR;
    for (qsizetype r = 0; r < rows.size() && failure == LXW_NO_ERROR; ++r) {
        const QStringList &row = rows.at(r);
        for (qsizetype c = 0; c < row.size() && c < LXW_COL_MAX; ++c) {
            if (row.at(c).isEmpty())
                continue;
            const QByteArray text = row.at(c).left(kMaxCellText).toUtf8();
            failure = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(),
                                             r == 0 ? bold : nullptr);
            if (failure != LXW_NO_ERROR)
                break;
        }
    }
    const lxw_error closed = workbook_close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        QFile::remove(path);
        setError(error, QString::fromUtf8(lxw_strerror(failure)));
        return false;
    }
    return true;
}

void exportTableInteractively(QWidget *parent, const QList<QStringList> &rows, const QList<int> &widths,
                              TableFormat format, const QString &suggestedName)
{
    const bool xlsx = format == TableFormat::Xlsx;
    QString base = sheetNameFrom(suggestedName);
    if (base.isEmpty())
        base = QStringLiteral("表格");
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = QDir(dir).filePath(base + (xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv")));
    QString path = QFileDialog::getSaveFileName(
        parent, xlsx ? QStringLiteral("导出到 Excel") : QStringLiteral("导出为 CSV"), proposed,
        xlsx ? QStringLiteral("Excel 工作簿 (*.xlsx)") : QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    const QString suffix = xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    QString error;
    const bool ok = xlsx ? writeXlsxFile(path, rows, widths, suggestedName, &error) : writeCsvFile(path, rows, &error);
    if (!ok)
        messages().error(QStringLiteral("导出失败：%1").arg(error));
}
