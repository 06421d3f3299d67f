/*
 * Exports a TableSource as CSV or XLSX. CSV goes through QSaveFile in chunks of about a megabyte;
 * XLSX goes through libxlsxwriter in constant-memory mode into a PartFile that is renamed over the
 * target at the end. writeCell maps each cell type to a spreadsheet value, and reportRow reports
 * progress before each row, where a cancelled job stops the writing. The QList overloads wrap
 * their rows in a TextTable.
 */
#include "data/GridExport.h"

#include "data/BackgroundJob.h"
#include "data/CsvText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Longer texts are cut with QString::left, which counts UTF-16 units.
constexpr qsizetype kMaxCellText = 32767; // Excel's limit for one cell
constexpr qsizetype kCsvChunk = 1 << 20;  // bytes gathered before each write
// A spreadsheet's numbers are doubles: whole numbers beyond this go as text.
constexpr qint64 kExactInDouble = qint64(1) << 53;
// The money picture of the grids, "￥,000.00", as a number format.
const char *const kMoneyFormat = "\"\xEF\xBF\xA5\"#,000.00;-\"\xEF\xBF\xA5\"#,000.00";

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Without a job nothing is reported. With one, checkCancelled runs first, so progress is never set
// on a cancelled job.
void reportRow(JobContext *job, qint64 done, qint64 total)
{
    if (!job)
        return;
    job->checkCancelled();
    job->setProgress(done, total);
}

// A file written under a temporary name next to where it goes, and renamed
// there once complete; removed when the writing ends any other way.
class PartFile
{
public:
    // For "/out/sales.xlsx" the template is "/out/.sales.xlsx.XXXXXX". The file is opened only to
    // reserve a unique name and closed again. If opening fails the path stays empty and isValid is
    // false; auto-removal deletes the reserved file when the PartFile is destroyed without a
    // commit.
    explicit PartFile(const QString &target) : m_target(target)
    {
        const QFileInfo info(target);
        m_reserve.setFileTemplate(QDir(info.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
        m_reserve.setAutoRemove(true);
        if (m_reserve.open()) {
            m_path = m_reserve.fileName();
            m_reserve.close();
        }
    }

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString errorString() const { return m_reserve.errorString(); }

    bool commit(QString *error)
    {
        const QFileInfo existing(m_target);
        // An existing target's permissions carry over; a new file gets owner read-write and read
        // for group and others.
        const QFileDevice::Permissions permissions =
            existing.exists() ? existing.permissions()
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther;
        QFile::setPermissions(m_path, permissions);
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
            setError(error, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // After the rename the part name is gone, so the destructor must not remove anything under
        // it.
        m_reserve.setAutoRemove(false);
        return true;
    }

private:
    QString m_target;
    QString m_path;
    QTemporaryFile m_reserve;
};

struct XlsxFormats
{
    lxw_format *bold = nullptr;
    lxw_format *money = nullptr;
    lxw_format *dateTime = nullptr;
    lxw_format *date = nullptr;
};

lxw_error writeCell(lxw_worksheet *sheet, const XlsxFormats &formats, const TableSource &table, int row, int col)
{
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t c = lxw_col_t(col);
    // Row 0 is the title row and always goes through the text path, in bold.
    if (row > 0) {
        switch (table.type(col, row)) {
        case CellType::Empty:
            return LXW_NO_ERROR;
        case CellType::Money:
            // The cell value is in money units; Money converts it to the double the money format
            // shows.
            return worksheet_write_number(sheet, r, c, Money::fromUnits(table.value(col, row)).toDouble(),
                                          formats.money);
        case CellType::Number: {
            const qint64 value = table.value(col, row);
            if (value > -kExactInDouble && value < kExactInDouble)
                return worksheet_write_number(sheet, r, c, double(value), nullptr);
            break;
        }
        case CellType::DateTime: {
            // The value is milliseconds since the epoch in UTC. Milliseconds become a fraction of
            // a second: 13:05:07.250 gives second 7.25.
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(table.value(col, row), Qt::UTC);
            lxw_datetime when{at.date().year(), at.date().month(), at.date().day(),
                              at.time().hour(), at.time().minute(),
                              at.time().second() + at.time().msec() / 1000.0};
            // A time of exactly 00:00 is written with the date-only format.
            const bool midnight = at.time() == QTime(0, 0);
            return worksheet_write_datetime(sheet, r, c, &when, midnight ? formats.date : formats.dateTime);
        }
        case CellType::Text:
            break;
        }
    }
    const QString text = table.text(col, row);
    // An empty text leaves the cell unwritten, so it stays blank.
    if (text.isEmpty())
        return LXW_NO_ERROR;
    const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
    return worksheet_write_string(sheet, r, c, utf8.constData(), row == 0 ? formats.bold : nullptr);
}

} // namespace

QString spreadsheetSheetName(const QString &title)
{
    // " 'Sales_Q1:2' " loses its underscore and colon, is trimmed, then loses one leading and one
    // trailing quote, giving "SalesQ12". The result is cut to 31 characters only after that.
    QString s;
    for (QChar c : title) {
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

bool writeCsvFile(const QString &path, const TableSource &table, QString *error, JobContext *job)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    // The byte order mark opens the first chunk, so it is written once, ahead of row 0.
    QByteArray chunk = csvByteOrderMark();
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        reportRow(job, r, rows); // a cancellation leaves QSaveFile uncommitted: nothing is written
        chunk += csvRecord(table.rowTexts(r));
        // Chunks are flushed once they reach 1 << 20 bytes, 1048576, so a large table never builds
        // up in memory.
        if (chunk.size() >= kCsvChunk) {
            if (file.write(chunk) != chunk.size()) {
                setError(error, file.errorString());
                return false;
            }
            chunk.clear();
        }
    }
    // The last partial chunk is written before commit; commit makes the file appear under its
    // name.
    file.write(chunk);
    reportRow(job, rows, rows);
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool writeCsvFile(const QString &path, const QList<QStringList> &rows, QString *error)
{
    return writeCsvFile(path, TextTable(rows), error);
}

bool writeXlsxFile(const QString &path, const TableSource &table, const QList<int> &widths, const QString &sheetName,
                   QString *error, JobContext *job)
{
    const int rows = table.rowCount();
    // The row limit is checked before any file is reserved, so an oversize table leaves nothing on
    // disk.
    if (rows > LXW_ROW_MAX) {
        setError(error, QStringLiteral("行数超过 Excel 的上限"));
        return false;
    }
    PartFile part(path);
    if (!part.isValid()) {
        setError(error, part.errorString());
        return false;
    }
    // Constant-memory mode streams the rows through a temporary file instead
    // of holding every string until the end.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    const QByteArray fileName = QFile::encodeName(part.path());
    lxw_workbook *book = workbook_new_opt(fileName.constData(), &options);
    if (!book) {
        setError(error, QStringLiteral("无法创建文件 %1").arg(path));
        return false;
    }
    const QByteArray name = spreadsheetSheetName(sheetName).toUtf8();
    // An empty sanitised name passes null, and the library then picks its default sheet name.
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
    if (!sheet) {
        workbook_close(book);
        setError(error, QStringLiteral("无法创建工作表"));
        return false;
    }
    // Widths beyond the spreadsheet's column limit are ignored, and negative widths become 0
    // pixels.
    for (qsizetype c = 0; c < widths.size() && c < LXW_COL_MAX; ++c)
        worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(qMax(0, widths.at(c))), nullptr);
    XlsxFormats formats;
    formats.bold = workbook_add_format(book);
    format_set_bold(formats.bold);
    formats.money = workbook_add_format(book);
    format_set_num_format(formats.money, kMoneyFormat);
    formats.dateTime = workbook_add_format(book);
    format_set_num_format(formats.dateTime, "yyyy-mm-dd hh:mm:ss");
    formats.date = workbook_add_format(book);
    format_set_num_format(formats.date, "yyyy-mm-dd");
    worksheet_freeze_panes(sheet, 1, 0);

    // Columns past LXW_COL_MAX are dropped, matching the width loop above.
    const int cols = qMin(table.colCount(), int(LXW_COL_MAX));
    lxw_error failure = LXW_NO_ERROR;
    try {
        // Both loops stop at the first cell that fails, and its error is the one reported.
        for (int r = 0; r < rows && failure == LXW_NO_ERROR; ++r) {
            reportRow(job, r, rows);
            for (int c = 0; c < cols && failure == LXW_NO_ERROR; ++c)
                failure = writeCell(sheet, formats, table, r, c);
        }
    } catch (...) {
        // Cancelled: the workbook's own temporary files go, and with the part file the rest.
        workbook_close(book);
        throw;
    }
    // The workbook is always closed; a close error is reported only when every cell was written.
    const lxw_error closed = workbook_close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        setError(error, QString::fromUtf8(lxw_strerror(failure)));
        return false;
    }
    reportRow(job, rows, rows);
    // Progress reaches its total before the rename, which can still fail and return false.
    return part.commit(error);
}

bool writeXlsxFile(const QString &path, const QList<QStringList> &rows, const QList<int> &widths,
                   const QString &sheetName, QString *error)
{
    return writeXlsxFile(path, TextTable(rows), widths, sheetName, error);
}
