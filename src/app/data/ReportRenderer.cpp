#include "data/ReportRenderer.h"

#include "data/PdfToUnicode.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>

namespace {

constexpr int kUnitsPerInch = 96;

// A font of `points` points for a painter on `device` whose world transform
// maps one template unit to one 96th of an inch: its size then comes out in
// template units, whatever the device's resolution.
QFont reportFont(double points, const QPaintDevice *device)
{
    QFont font(reportFontFamily());
    // Without shaping, every glyph comes straight from the font's character
    // map, so the PDF writer can tell which character each glyph stands for.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    const int dpi = device ? device->logicalDpiY() : kUnitsPerInch;
    font.setPointSizeF(points * kUnitsPerInch / dpi);
    return font;
}

// Text is measured once, on a device of 96 dpi, so that one pixel there is
// one template unit.
const QPaintDevice *measuringDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kUnitsPerInch / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

// Lines of a text wrapped into `width` units: at blanks where possible,
// anywhere else when a word is too long; explicit line breaks are kept.
QStringList wrapText(const QString &text, const QFont &font, const QFontMetricsF &metrics, double width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        if (metrics.horizontalAdvance(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font, const_cast<QPaintDevice *>(measuringDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.size() > 1 && part.back().isSpace())
                part.chop(1);
            lines.append(part);
        }
    }
    return lines;
}

QString plainTitle(const QString &title)
{
    QString t = title;
    t.remove(u'_');
    return t.trimmed();
}

} // namespace

QString reportFontFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        static const char *const preferred[] = {
            "Noto Sans CJK SC", "Source Han Sans SC", "Source Han Sans CN", "Noto Sans SC",
            "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback", "AR PL UMing CN",
        };
        for (const char *name : preferred) {
            const QString candidate = QString::fromLatin1(name);
            if (installed.contains(candidate))
                return candidate;
        }
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (!chinese.isEmpty())
            return chinese.first();
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QHash<char32_t, char32_t> reportTextReplacements()
{
    static const QHash<char32_t, char32_t> replacements = [] {
        QHash<char32_t, char32_t> map;
        const QRawFont raw = QRawFont::fromFont(reportFont(10, nullptr));
        if (!raw.isValid())
            return map;
        auto glyphsOf = [&raw](char32_t first, char32_t last, QList<char32_t> &chars) {
            QString text;
            for (char32_t c = first; c <= last; ++c) {
                chars.append(c);
                text.append(QChar(char16_t(c)));
            }
            return raw.glyphIndexesForString(text);
        };
        // The ideographs by glyph, first come first kept.
        QHash<quint32, char32_t> ideographs;
        for (const auto &[first, last] : {std::pair<char32_t, char32_t>{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}}) {
            QList<char32_t> chars;
            const QList<quint32> glyphs = glyphsOf(first, last, chars);
            for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i) {
                if (glyphs.at(i) != 0 && !ideographs.contains(glyphs.at(i)))
                    ideographs.insert(glyphs.at(i), chars.at(i));
            }
        }
        // Radicals drawn with an ideograph's glyph stand for that ideograph.
        for (const auto &[first, last] : {std::pair<char32_t, char32_t>{0x2E80, 0x2EFF}, {0x2F00, 0x2FDF}}) {
            QList<char32_t> chars;
            const QList<quint32> glyphs = glyphsOf(first, last, chars);
            for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i) {
                const auto it = ideographs.constFind(glyphs.at(i));
                if (glyphs.at(i) != 0 && it != ideographs.constEnd())
                    map.insert(chars.at(i), *it);
            }
        }
        // Control characters drawn as a blank stand for the blank.
        QList<char32_t> controls;
        const QList<quint32> controlGlyphs = glyphsOf(0x00, 0x20, controls);
        const quint32 space = controlGlyphs.value(0x20);
        for (char32_t c = 0; c < 0x20; ++c) {
            if (space != 0 && controlGlyphs.value(c) == space)
                map.insert(c, 0x20);
        }
        return map;
    }();
    return replacements;
}

PreparedReport::PreparedReport(GridReport report) : m_report(std::move(report))
{
    const ReportTemplate &t = m_report.layout;
    m_geometry = reportPageGeometry(t.orientation);
    m_cellLefts = reportCellLefts(t);

    const QFont font = reportFont(t.cellFontSize, measuringDevice());
    const QFontMetricsF metrics(font, const_cast<QPaintDevice *>(measuringDevice()));
    m_lineSpacing = metrics.lineSpacing();

    // Lines of the tallest cell that fill a page's body, frame padding included.
    const int linesPerPage =
        qMax(1, int((m_geometry.bodyHeight - 2 * kReportCellPadding) / m_lineSpacing));
    QList<double> heights;
    heights.reserve(m_report.rows.size());
    m_firstPiece.reserve(m_report.rows.size());
    const int cellCount = t.cellCount();
    for (int record = 0; record < m_report.rows.size(); ++record) {
        const QStringList &row = m_report.rows.at(record);
        qsizetype tallest = 0;
        for (int k = 0; k < cellCount; ++k) {
            const QString text = row.value(k);
            const double width = t.cellWidths.at(k) - 2 * kReportCellPadding;
            if (text.isEmpty())
                continue;
            if (!text.contains(u'\n') && !text.contains(u'\r') && metrics.horizontalAdvance(text) <= width) {
                tallest = qMax<qsizetype>(tallest, 1);
                continue;
            }
            QStringList wrapped = wrapText(text, font, metrics, width);
            tallest = qMax(tallest, wrapped.size());
            m_wrapped.insert(qint64(record) * cellCount + k, std::move(wrapped));
        }
        m_firstPiece.append(int(m_pieces.size()));
        const double height = reportRowHeight(t, tallest * m_lineSpacing);
        if (height <= m_geometry.bodyHeight) {
            m_pieces.append({record, 0, -1});
            heights.append(height);
            continue;
        }
        for (int first = 0; first < tallest; first += linesPerPage) {
            const int count = int(qMin<qsizetype>(linesPerPage, tallest - first));
            m_pieces.append({record, first, count});
            heights.append(reportRowHeight(t, count * m_lineSpacing));
        }
    }
    m_pagination = paginateReport(t, heights);
    m_pageStarts.fill(int(m_pieces.size()), m_pagination.pageCount + 1);
    for (int i = int(m_pieces.size()) - 1; i >= 0; --i)
        m_pageStarts[m_pagination.rows.at(i).page] = i;
    // Pages without rows of their own start where the next one does.
    for (int p = m_pagination.pageCount - 1; p >= 0; --p) {
        if (m_pageStarts.at(p) > m_pageStarts.at(p + 1))
            m_pageStarts[p] = m_pageStarts.at(p + 1);
    }
}

int PreparedReport::firstRecordOn(int page) const
{
    const int piece = firstPieceOn(page);
    return piece < m_pieces.size() ? m_pieces.at(piece).record : recordCount();
}

int PreparedReport::endRecordOn(int page) const
{
    const int first = firstPieceOn(page);
    const int end = endPieceOn(page);
    return end > first ? m_pieces.at(end - 1).record + 1 : firstRecordOn(page);
}

int PreparedReport::pieceCount(int record) const
{
    const int next = record + 1 < m_firstPiece.size() ? m_firstPiece.at(record + 1) : int(m_pieces.size());
    return next - m_firstPiece.at(record);
}

QRectF PreparedReport::frameOf(int piece, int cell) const
{
    const ReportRowPlacement &place = m_pagination.rows.at(piece);
    return QRectF(m_geometry.left + m_cellLefts.at(cell), m_geometry.top + place.top,
                  layout().cellWidths.at(cell), place.height);
}

QStringList PreparedReport::lines(int record, int cell) const
{
    const auto it = m_wrapped.constFind(qint64(record) * layout().cellCount() + cell);
    if (it != m_wrapped.constEnd())
        return *it;
    const QString text = m_report.rows.at(record).value(cell);
    return text.isEmpty() ? QStringList() : QStringList{text};
}

int PreparedReport::pageOf(const ReportCellRef &ref) const
{
    if (!ref.isValid() || ref.isTitle())
        return 0;
    return m_pagination.rows.at(m_firstPiece.at(ref.record)).page;
}

QRectF PreparedReport::rectOf(const ReportCellRef &ref) const
{
    if (!ref.isValid())
        return QRectF();
    if (ref.isTitle())
        return QRectF(m_geometry.left, m_geometry.top, m_geometry.printableWidth, kReportTitleBandHeight);
    return frameOf(m_firstPiece.at(ref.record), ref.cell);
}

void PreparedReport::paintPage(QPainter &painter, int page, const ReportCellRef &mark) const
{
    if (page < 0 || page >= pageCount())
        return;
    const ReportTemplate &t = layout();
    QPaintDevice *device = painter.device();
    painter.save();
    painter.scale(device->logicalDpiX() / double(kUnitsPerInch), device->logicalDpiY() / double(kUnitsPerInch));
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor markColour(255, 214, 0, 140);

    if (page == 0) {
        const QRectF band = rectOf(ReportCellRef{-1, 0});
        if (mark.isTitle())
            painter.fillRect(band, markColour);
        painter.setFont(reportFont(t.titleFontSize, device));
        painter.setPen(Qt::black);
        painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, t.title);
    }

    const QRectF body(m_geometry.left - 1, m_geometry.top - 1, m_geometry.printableWidth + 2, m_geometry.bodyHeight + 2);
    painter.setClipRect(body);
    const QFont font = reportFont(t.cellFontSize, device);
    painter.setFont(font);
    const QFontMetricsF metrics(font, device);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    for (int i = firstPieceOn(page); i < endPieceOn(page); ++i) {
        const Piece &piece = m_pieces.at(i);
        for (int k = 0; k < t.cellCount(); ++k) {
            const QRectF frame = frameOf(i, k);
            if (mark == ReportCellRef{piece.record, k})
                painter.fillRect(frame, markColour);
            painter.drawRect(frame);
            QStringList texts = lines(piece.record, k);
            double baseline = frame.top() + (frame.height() - texts.size() * m_lineSpacing) / 2 + metrics.ascent();
            if (piece.lineCount >= 0) {
                texts = texts.mid(piece.firstLine, piece.lineCount);
                baseline = frame.top() + kReportCellPadding + metrics.ascent();
            }
            for (const QString &text : texts) {
                const double x = frame.left() + (frame.width() - metrics.horizontalAdvance(text)) / 2;
                painter.drawText(QPointF(x, baseline), text);
                baseline += m_lineSpacing;
            }
        }
    }
    painter.restore();
}

QByteArray PreparedReport::toPdf() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kUnitsPerInch);
        writer.setCreator(QStringLiteral("Mirevo"));
        writer.setTitle(plainTitle(layout().title));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         layout().orientation == PaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                             : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        for (int page = 0; page < pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            paintPage(painter, page);
        }
    }
    return repairPdfToUnicode(buffer.data(), reportTextReplacements());
}

bool PreparedReport::writePdf(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toPdf()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void PreparedReport::print(QPrinter &printer) const
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(layout().orientation == PaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    int from = 0;
    int to = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qBound(0, printer.fromPage() - 1, to);
        to = qBound(from, printer.toPage() - 1, to);
    }
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        paintPage(painter, page);
    }
}

ReportCellRef PreparedReport::find(const QString &text, const ReportCellRef &from) const
{
    if (text.isEmpty())
        return ReportCellRef();
    const int cells = layout().cellCount();
    const qint64 total = 1 + qint64(recordCount()) * cells;
    auto refAt = [cells](qint64 i) {
        return i == 0 ? ReportCellRef{-1, 0} : ReportCellRef{int((i - 1) / cells), int((i - 1) % cells)};
    };
    qint64 start = 0;
    if (from.isValid())
        start = (from.isTitle() ? 0 : 1 + qint64(from.record) * cells + from.cell) + 1;
    for (qint64 step = 0; step < total; ++step) {
        const ReportCellRef ref = refAt((start + step) % total);
        const QString candidate = ref.isTitle() ? layout().title : m_report.rows.at(ref.record).value(ref.cell);
        if (candidate.contains(text, Qt::CaseInsensitive))
            return ref;
    }
    return ReportCellRef();
}
