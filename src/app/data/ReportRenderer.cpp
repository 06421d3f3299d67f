/*
 * Lays out, paints, prints, writes and searches a grid report page by page without ever holding
 * all of its pages. Copies of a PreparedReport share the records and a ReportPageIndex of where
 * each known page starts. paginateThrough extends that index one page at a time, taking the index
 * mutex around each read and update. Each copy keeps its own Measure and a short list of recently
 * laid-out pages. pageLayout returns a recent page or lays one out from its indexed start.
 * paintPage draws from that layout, while paintPages, writePdf, print and find add cancellation
 * checks and progress through an optional JobContext.
 */
#include "data/ReportRenderer.h"

#include "data/BackgroundJob.h"
#include "data/PdfToUnicode.h"
#include "data/ReportText.h"

#include <QBuffer>
#include <QMutex>
#include <QMutexLocker>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// Pages a copy keeps laid out: those on screen and a few either side.
constexpr int kRecentPages = 12;

QPageLayout::Orientation pageOrientation(const ReportTemplate &layout)
{
    return layout.orientation == PaperOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

// Where each page found so far starts: its first record and, for a record
// taller than a page that goes on from the page before, its first line.
// Shared by the copies of a report; only ever grows.
struct ReportPageIndex
{
    // Starts compare by record and then by line. Appended starts always come after the one before,
    // so starts stays sorted, and the upper_bound in pageOfRecord relies on that.
    struct Start
    {
        int record = 0;
        int line = 0;
        auto operator<=>(const Start &) const = default;
    };

    QMutex mutex;
    // Page 0's start {0, 0} is present from the beginning, so starts is never empty and
    // starts.last() is always defined.
    QList<Start> starts{Start{}};
    bool complete = false;
};

// One page's pieces, with the wrapped cell lines of each record on it. next and last are what
// paginateThrough needs to extend the index.
struct PreparedReport::PageLayout
{
    int page = 0;
    QList<Piece> pieces;
    QHash<int, QList<QStringList>> lines; // by record: the lines of each cell
    ReportPageIndex::Start next;          // where the next page starts
    bool last = false;
};

// Text measurement for the layout, this copy's own. The report font is used
// without shaping or kerning, so a text is exactly as wide as its characters
// together: their widths are looked up once each. Wrapping goes through
// QTextLayout, and listings repeat their texts, so its results are kept too.
struct PreparedReport::Measure
{
    // advances has one slot for each of the 65536 UTF-16 code units; −1 marks a slot not yet
    // measured.
    explicit Measure(const ReportTemplate &layout)
        : font(reportFont(layout.cellFontSize, reportMeasuringDevice())),
          metrics(font, reportMeasuringDevice()),
          lineSpacing(metrics.lineSpacing()),
          advances(0x10000, -1.0f)
    {
    }

    double width(const QString &text)
    {
        double sum = 0;
        for (const QChar c : text) {
            // A surrogate pair cannot be measured per unit, so the whole text is measured by the
            // font metrics instead.
            if (c.isSurrogate())
                return metrics.horizontalAdvance(text);
            float &advance = advances[c.unicode()];
            if (advance < 0)
                advance = float(metrics.horizontalAdvance(c));
            sum += advance;
        }
        return sum;
    }

    bool fits(const QString &text, double available)
    {
        // Sums of single-precision widths may be off by a hair: close calls
        // are measured whole.
        const double w = width(text);
        // With 100 available, a sum of 99.995 falls within 0.01, so the text is measured whole
        // before deciding.
        if (qAbs(w - available) < 0.01)
            return metrics.horizontalAdvance(text) <= available;
        return w <= available;
    }

    QStringList wrapped(const QString &text, int cell, double available)
    {
        // The cell is part of the key, since each cell wraps at its own width. When 4096 entries
        // are reached the whole cache is dropped rather than evicting single entries.
        const auto key = std::make_pair(cell, text);
        const auto it = wraps.constFind(key);
        if (it != wraps.constEnd())
            return *it;
        if (wraps.size() >= kWrapsKept)
            wraps.clear();
        QStringList lines = wrapReportText(text, font, metrics, available);
        wraps.insert(key, lines);
        return lines;
    }

    static constexpr qsizetype kWrapsKept = 4096;

    QFont font;
    QFontMetricsF metrics;
    double lineSpacing;
    std::vector<float> advances; // by UTF-16 code unit; -1 until measured
    QHash<std::pair<int, QString>, QStringList> wraps;
};

PreparedReport::PreparedReport() : m_records(std::make_shared<TextTable>(QList<QStringList>()))
{
    setUp();
}

PreparedReport::PreparedReport(const GridReport &report)
    : m_layout(report.layout), m_records(std::make_shared<TextTable>(report.rows))
{
    setUp();
}

PreparedReport::PreparedReport(const ReportTemplate &layout, std::shared_ptr<const TableSource> records)
    : m_layout(layout), m_records(std::move(records))
{
    setUp();
}

// Everything shared or immutable is copied, including pointers to recent page layouts, which are
// never modified. m_measure starts empty, so each copy builds its own on first use.
PreparedReport::PreparedReport(const PreparedReport &other)
    : m_layout(other.m_layout),
      m_geometry(other.m_geometry),
      m_cellLefts(other.m_cellLefts),
      m_records(other.m_records),
      m_index(other.m_index),
      m_recentPages(other.m_recentPages)
{
}

PreparedReport &PreparedReport::operator=(const PreparedReport &other)
{
    if (this == &other)
        return *this;
    m_layout = other.m_layout;
    m_geometry = other.m_geometry;
    m_cellLefts = other.m_cellLefts;
    m_records = other.m_records;
    m_index = other.m_index;
    m_recentPages = other.m_recentPages;
    // The layout may have changed, so any Measure built for the old one is dropped and rebuilt
    // lazily.
    m_measure.reset();
    return *this;
}

PreparedReport::~PreparedReport() = default;

void PreparedReport::setUp()
{
    m_geometry = reportPageGeometry(m_layout.orientation);
    m_cellLefts = reportCellLefts(m_layout);
    // Each newly made report gets a fresh index; only copies share one.
    m_index = std::make_shared<ReportPageIndex>();
    // Looked up once, here on the thread that makes the report.
    reportFontFamily();
}

PreparedReport::Measure &PreparedReport::measure() const
{
    // Created on first use by whichever thread is using this copy.
    if (!m_measure)
        m_measure = std::make_unique<Measure>(m_layout);
    return *m_measure;
}

int PreparedReport::linesPerPage() const
{
    // Lines of the tallest cell that fill a page's body, frame padding included.
    return qMax(1, int((m_geometry.bodyHeight - 2 * kReportCellPadding) / measure().lineSpacing));
}

QList<QStringList> PreparedReport::recordLines(int record, qsizetype *tallest) const
{
    Measure &m = measure();
    const int cells = m_layout.cellCount();
    QList<QStringList> lines(cells);
    *tallest = 0;
    for (int k = 0; k < cells; ++k) {
        const QString text = m_records->text(k, record);
        if (text.isEmpty())
            continue;
        const double width = m_layout.cellWidths.at(k) - 2 * kReportCellPadding;
        // Text containing a line break always goes through wrapping. Single-line text that fits
        // skips the wrap cache.
        if (!text.contains(u'\n') && !text.contains(u'\r') && m.fits(text, width))
            lines[k] = QStringList{text};
        else
            lines[k] = m.wrapped(text, k, width);
        *tallest = qMax(*tallest, lines[k].size());
    }
    return lines;
}

std::shared_ptr<const PreparedReport::PageLayout> PreparedReport::layOutPage(int page, int record, int firstLine) const
{
    auto result = std::make_shared<PageLayout>();
    result->page = page;
    const double lineSpacing = measure().lineSpacing;
    const int perPage = linesPerPage();
    const int count = recordCount();
    ReportPageFiller filler(m_layout, page);
    int line = firstLine;
    while (record < count) {
        qsizetype tallest = 0;
        QList<QStringList> cells = recordLines(record, &tallest);
        Piece piece{record, 0, -1, 0, reportRowHeight(m_layout, tallest * lineSpacing)};
        // A record taller than the body is split into pieces of at most perPage lines, starting at
        // line. With tallest 120 and perPage 49, the pieces hold 49, 49 and 22 lines.
        if (piece.height > m_geometry.bodyHeight) {
            piece.firstLine = line;
            piece.lineCount = int(qMin<qsizetype>(perPage, tallest - line));
            piece.height = reportRowHeight(m_layout, piece.lineCount * lineSpacing);
        }
        const ReportRowPlacement placement = filler.place(piece.height);
        // A row placed on a later page ends this page; that record and line become the next page's
        // start.
        if (placement.page != page)
            break;
        piece.top = placement.top;
        result->pieces.append(piece);
        result->lines.insert(record, std::move(cells));
        if (piece.lineCount >= 0 && line + piece.lineCount < tallest) {
            line += piece.lineCount;
        } else {
            ++record;
            line = 0;
        }
    }
    result->next = {record, line};
    result->last = record >= count;

    // The newest layout goes first; only the 12 most recent are kept.
    m_recentPages.prepend(result);
    if (m_recentPages.size() > kRecentPages)
        m_recentPages.removeLast();
    return result;
}

std::shared_ptr<const PreparedReport::PageLayout> PreparedReport::pageLayout(int page) const
{
    for (const std::shared_ptr<const PageLayout> &recent : std::as_const(m_recentPages)) {
        if (recent->page == page)
            return recent;
    }
    // paginateThrough returns the known page count, so a count no greater than page means the page
    // does not exist. Negative pages are refused before that call.
    if (page < 0 || paginateThrough(page) <= page)
        return nullptr;
    ReportPageIndex::Start start;
    {
        QMutexLocker lock(&m_index->mutex);
        start = m_index->starts.at(page);
    }
    return layOutPage(page, start.record, start.line);
}

int PreparedReport::paginateThrough(int page, JobContext *job) const
{
    const int count = recordCount();
    while (true) {
        int last = 0;
        ReportPageIndex::Start start;
        {
            QMutexLocker lock(&m_index->mutex);
            // The page count is returned once the index is complete or already reaches page;
            // otherwise one more page is laid out per turn.
            if (m_index->complete || m_index->starts.size() > page)
                return int(m_index->starts.size());
            last = int(m_index->starts.size()) - 1;
            start = m_index->starts.last();
        }
        if (job) {
            // Cancellation and progress are checked once per page, outside the lock.
            job->checkCancelled();
            job->setProgress(start.record, count);
        }
        std::shared_ptr<const PageLayout> laid;
        for (const std::shared_ptr<const PageLayout> &recent : std::as_const(m_recentPages)) {
            if (recent->page == last)
                laid = recent;
        }
        // Layout runs outside the lock, so other copies can read the index meanwhile.
        if (!laid)
            laid = layOutPage(last, start.record, start.line);
        // Another copy may have found the page meanwhile: the same page, kept once.
        QMutexLocker lock(&m_index->mutex);
        // Only the copy that finds the index still ending at last may extend it; a copy that loses
        // the race discards its result and loops again.
        if (int(m_index->starts.size()) - 1 == last && !m_index->complete) {
            if (laid->last)
                m_index->complete = true;
            else
                m_index->starts.append(laid->next);
        }
    }
}

int PreparedReport::knownPageCount() const
{
    QMutexLocker lock(&m_index->mutex);
    return int(m_index->starts.size());
}

bool PreparedReport::isPaginated() const
{
    QMutexLocker lock(&m_index->mutex);
    return m_index->complete;
}

int PreparedReport::paginatedRecords() const
{
    QMutexLocker lock(&m_index->mutex);
    // The records covered by known pages, i.e. all records once the index is complete.
    return m_index->complete ? recordCount() : m_index->starts.last().record;
}

int PreparedReport::pageCount() const
{
    return paginateThrough(INT_MAX);
}

int PreparedReport::firstRecordOn(int page) const
{
    const std::shared_ptr<const PageLayout> laid = pageLayout(page);
    if (!laid)
        return recordCount();
    // A page with no pieces falls back to where the next page starts.
    return laid->pieces.isEmpty() ? laid->next.record : laid->pieces.first().record;
}

int PreparedReport::endRecordOn(int page) const
{
    const std::shared_ptr<const PageLayout> laid = pageLayout(page);
    if (!laid || laid->pieces.isEmpty())
        return firstRecordOn(page);
    return laid->pieces.last().record + 1;
}

int PreparedReport::pageOfRecord(int record, JobContext *job) const
{
    const ReportPageIndex::Start first{record, 0};
    while (true) {
        int known = 0;
        {
            QMutexLocker lock(&m_index->mutex);
            const QList<ReportPageIndex::Start> &starts = m_index->starts;
            // With starts {0,0}, {40,0}, {80,3}, record 80 gives first {80,0} < {80,3}, and
            // upper_bound returns index 2, so the answer is page 1, where the record's first lines
            // sit. first < starts.last() means later pages cannot change the answer.
            if (m_index->complete || first < starts.last()) {
                // The last page starting at or before the record's first line.
                const auto after = std::upper_bound(starts.cbegin(), starts.cend(), first);
                return int(after - starts.cbegin()) - 1;
            }
            known = int(starts.size());
        }
        // Asking for page known lays out exactly one more page before the test is repeated.
        paginateThrough(known, job);
    }
}

ReportRowPlacement PreparedReport::placement(int record) const
{
    const int page = pageOfRecord(record);
    const std::shared_ptr<const PageLayout> laid = pageLayout(page);
    if (laid) {
        for (const Piece &piece : laid->pieces) {
            // Only the piece with firstLine 0 is the record's first piece. If none is on the page,
            // the placement is {page, 0, 0}.
            if (piece.record == record && piece.firstLine == 0)
                return {page, piece.top, piece.height};
        }
    }
    return {page, 0, 0};
}

int PreparedReport::pieceCount(int record) const
{
    qsizetype tallest = 0;
    recordLines(record, &tallest);
    const double height = reportRowHeight(m_layout, tallest * measure().lineSpacing);
    if (height <= m_geometry.bodyHeight)
        return 1;
    const int perPage = linesPerPage();
    // This rounds up: 120 lines at 49 per page make 3 pieces.
    return int((tallest + perPage - 1) / perPage);
}

QStringList PreparedReport::lines(int record, int cell) const
{
    qsizetype tallest = 0;
    return recordLines(record, &tallest).value(cell);
}

QRectF PreparedReport::frameOf(const Piece &piece, int cell) const
{
    return QRectF(m_geometry.left + m_cellLefts.at(cell), m_geometry.top + piece.top, m_layout.cellWidths.at(cell),
                  piece.height);
}

int PreparedReport::pageOf(const ReportCellRef &ref, JobContext *job) const
{
    // The title and an invalid ref both count as page 0.
    if (!ref.isValid() || ref.isTitle())
        return 0;
    return pageOfRecord(ref.record, job);
}

QRectF PreparedReport::rectOf(const ReportCellRef &ref) const
{
    if (!ref.isValid())
        return QRectF();
    if (ref.isTitle())
        return QRectF(m_geometry.left, m_geometry.top, m_geometry.printableWidth, kReportTitleBandHeight);
    const ReportRowPlacement place = placement(ref.record);
    // The frame is that of the record's first piece, at the position the layout gave it.
    return frameOf(Piece{ref.record, 0, -1, place.top, place.height}, ref.cell);
}

void PreparedReport::paintPage(QPainter &painter, int page, const ReportCellRef &mark) const
{
    const std::shared_ptr<const PageLayout> laid = pageLayout(page);
    if (!laid)
        return;
    const ReportTemplate &t = m_layout;
    QPaintDevice *device = painter.device();
    painter.save();
    // Template units are kReportUnitsPerInch to the inch; this maps them to device pixels.
    painter.scale(device->logicalDpiX() / double(kReportUnitsPerInch),
                  device->logicalDpiY() / double(kReportUnitsPerInch));
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor markColour(255, 214, 0, 140);

    // Only page 0 has the title band.
    if (page == 0) {
        const QRectF band = rectOf(ReportCellRef{-1, 0});
        if (mark.isTitle())
            painter.fillRect(band, markColour);
        painter.setFont(reportFont(t.titleFontSize, device));
        painter.setPen(Qt::black);
        painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, t.title);
    }

    // The clip extends one unit beyond the body, so frame lines on its edges are not cut off.
    const QRectF body(m_geometry.left - 1, m_geometry.top - 1, m_geometry.printableWidth + 2, m_geometry.bodyHeight + 2);
    painter.setClipRect(body);
    const QFont font = reportFont(t.cellFontSize, device);
    painter.setFont(font);
    const QFontMetricsF metrics(font, device);
    const double lineSpacing = measure().lineSpacing;
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    for (const Piece &piece : laid->pieces) {
        const QList<QStringList> cells = laid->lines.value(piece.record);
        for (int k = 0; k < t.cellCount(); ++k) {
            const QRectF frame = frameOf(piece, k);
            if (mark == ReportCellRef{piece.record, k})
                painter.fillRect(frame, markColour);
            painter.drawRect(frame);
            QStringList texts = cells.value(k);
            // Whole records are centred vertically in their frame. A split piece shows its slice
            // of lines from the top, after the padding.
            double baseline = frame.top() + (frame.height() - texts.size() * lineSpacing) / 2 + metrics.ascent();
            if (piece.lineCount >= 0) {
                texts = texts.mid(piece.firstLine, piece.lineCount);
                baseline = frame.top() + kReportCellPadding + metrics.ascent();
            }
            for (const QString &text : std::as_const(texts)) {
                // Each line is centred horizontally in its frame.
                const double x = frame.left() + (frame.width() - metrics.horizontalAdvance(text)) / 2;
                painter.drawText(QPointF(x, baseline), text);
                baseline += lineSpacing;
            }
        }
    }
    painter.restore();
}

void PreparedReport::paintPages(QPainter &painter, QPagedPaintDevice &device, int from, int to, JobContext *job) const
{
    const int count = recordCount();
    // A to below 0 means through the last page. The loop also stops at the first page that
    // pagination shows does not exist.
    for (int page = from; to < 0 || page <= to; ++page) {
        if (paginateThrough(page, job) <= page)
            break;
        if (job)
            job->checkCancelled();
        // A new page goes before every page but the first, so no blank page leads the document.
        if (page > from)
            device.newPage();
        paintPage(painter, page);
        if (job)
            job->setProgress(pageLayout(page)->next.record, count);
    }
}

QByteArray PreparedReport::toPdf() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kReportUnitsPerInch);
        writer.setCreator(QStringLiteral("Mirevo"));
        writer.setTitle(plainReportTitle(m_layout.title));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), pageOrientation(m_layout), QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        paintPages(painter, writer, 0, -1, nullptr);
    }
    return repairPdfToUnicode(buffer.data(), reportTextReplacements());
}

bool PreparedReport::writePdf(const QString &path, QString *error, JobContext *job) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Qt writes the pages to a scratch file as they are painted, so that a
    // report of any length never sits in memory whole; the repaired document
    // then goes to its name in one step.
    QTemporaryFile raw;
    if (!raw.open())
        return fail(raw.errorString());
    {
        QPdfWriter writer(&raw);
        writer.setResolution(kReportUnitsPerInch);
        writer.setCreator(QStringLiteral("Mirevo"));
        writer.setTitle(plainReportTitle(m_layout.title));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), pageOrientation(m_layout), QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        paintPages(painter, writer, 0, -1, job);
    }
    raw.flush();
    const qint64 size = raw.size();
    // The scratch file is mapped rather than read, so its content is not loaded into memory whole;
    // an empty file fails with the file's error.
    const uchar *mapped = size > 0 ? raw.map(0, size) : nullptr;
    if (!mapped)
        return fail(raw.errorString());
    // fromRawData wraps the mapped bytes without copying them, and raw stays open until the end of
    // the function.
    const QByteArray pdf = repairPdfToUnicode(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size),
                                              reportTextReplacements());
    // The last cancellation check comes before the destination is touched. QSaveFile replaces the
    // file only on commit, so a failed write leaves any existing file unchanged.
    if (job)
        job->checkCancelled();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return fail(file.errorString());
    return true;
}

void PreparedReport::print(QPrinter &printer, JobContext *job) const
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(pageOrientation(m_layout));
    int from = 0;
    int to = -1;
    // A fromPage of 0 means no range was chosen. Page numbers are converted to 0-based, and to is
    // kept no lower than from.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = qMax(from, printer.toPage() - 1);
    }
    if (paginateThrough(from, job) <= from) {
        // A range past the end prints the last page, as a range never prints nothing.
        from = pageCount() - 1;
        to = from;
    }
    QPainter painter(&printer);
    // If the printer cannot be painted on, nothing is printed and no error is raised.
    if (!painter.isActive())
        return;
    try {
        paintPages(painter, printer, from, to, job);
    } catch (const JobCancelled &) {
        // The spooled job is abandoned before the cancellation is rethrown to the job.
        printer.abort();
        throw;
    }
}

ReportCellRef PreparedReport::find(const QString &text, const ReportCellRef &from, JobContext *job) const
{
    if (text.isEmpty())
        return ReportCellRef();
    const int cells = m_layout.cellCount();
    // Cells are numbered linearly: 0 is the title, then record by record. With 3 cells, i = 5 is
    // record 1, cell 1.
    const qint64 total = 1 + qint64(recordCount()) * cells;
    auto refAt = [cells](qint64 i) {
        return i == 0 ? ReportCellRef{-1, 0} : ReportCellRef{int((i - 1) / cells), int((i - 1) % cells)};
    };
    qint64 start = 0;
    if (from.isValid())
        start = (from.isTitle() ? 0 : 1 + qint64(from.record) * cells + from.cell) + 1;
    for (qint64 step = 0; step < total; ++step) {
        // Every 4096 cells the job checks for cancellation and reports progress counted in
        // records.
        if (job && step % 4096 == 0) {
            job->checkCancelled();
            job->setProgress(step / qMax(1, cells), total / qMax(1, cells));
        }
        const ReportCellRef ref = refAt((start + step) % total);
        const QString candidate = ref.isTitle() ? m_layout.title : m_records->text(ref.cell, ref.record);
        // Matching is a case-insensitive substring test.
        if (candidate.contains(text, Qt::CaseInsensitive))
            return ref;
    }
    return ReportCellRef();
}
