/*
 * Scrolls over a virtual column of report pages without building any widgets for them. The scroll
 * bar ranges come from the page count, the page size and the zoom; paintEvent maps the exposed
 * rectangle to page indices and asks the PreparedReport to paint each one. Document coordinates
 * are pixels from the column's top-left corner, and the vertical scroll value is the document y at
 * the top of the view. Anything that changes zoom, page count or view size must call
 * updateScrollBars. The report is held by reference, so it has to outlive the view.
 */
#include "data/ReportPagesView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

ReportPagesView::ReportPagesView(const PreparedReport &report, QWidget *parent)
    : QAbstractScrollArea(parent), m_report(report), m_pageCount(report.knownPageCount())
{
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    updateScrollBars();
}

void ReportPagesView::setZoom(double zoom)
{
    // Zoom is clamped to between 10% and 500%.
    m_zoom = qBound(0.1, zoom, 5.0);
    updateScrollBars();
    viewport()->update();
}

double ReportPagesView::scale() const
{
    // At zoom 1.0 a 96 dpi screen gives 1 pixel per unit; a 192 dpi screen gives 2.
    return m_zoom * viewport()->logicalDpiX() / 96.0;
}

QSizeF ReportPagesView::pageSize() const
{
    return QSizeF(m_report.geometry().pageWidth * scale(), m_report.geometry().pageHeight * scale());
}

void ReportPagesView::syncPageCount()
{
    const int known = m_report.knownPageCount();
    if (known == m_pageCount)
        return;
    m_pageCount = known;
    updateScrollBars();
    viewport()->update();
}

double ReportPagesView::documentWidth() const
{
    return pageSize().width() + 2 * kPageGap;
}

double ReportPagesView::documentHeight() const
{
    // Every page brings its height plus one gap, and one more gap closes the bottom. Three pages
    // 1000 high give 3 × 1016 + 16 = 3064.
    return m_pageCount * (pageSize().height() + kPageGap) + kPageGap;
}

QRectF ReportPagesView::pageRect(int page) const
{
    const QSizeF size = pageSize();
    // Centred while narrower than the view.
    const double x = qMax(double(kPageGap), (viewport()->width() - size.width()) / 2);
    return QRectF(QPointF(x, kPageGap + page * (size.height() + kPageGap)), size);
}

QRectF ReportPagesView::cellRect(const ReportCellRef &ref) const
{
    const QRectF r = m_report.rectOf(ref);
    const QPointF origin = pageRect(m_report.pageOf(ref)).topLeft();
    return QRectF(origin + r.topLeft() * scale(), r.size() * scale());
}

int ReportPagesView::pageAt(double y) const
{
    const double step = pageSize().height() + kPageGap;
    // Subtracting half a gap assigns the upper half of each gap to the page above. With step 1016,
    // y = 1020 gives page 0 and y = 1030 gives page 1. The result is clamped between the first
    // page and the last known page.
    return int(qBound(0.0, std::floor((y - kPageGap / 2.0) / step), double(m_pageCount - 1)));
}

double ReportPagesView::top() const
{
    return verticalScrollBar()->value();
}

void ReportPagesView::scrollToTop(double y)
{
    verticalScrollBar()->setValue(int(y));
}

void ReportPagesView::ensureVisible(const QRectF &rect, double margin)
{
    const QRectF wanted = rect.adjusted(-margin, -margin, margin, margin);
    const double left = horizontalScrollBar()->value();
    const double topY = top();
    const QSizeF view = viewport()->size();
    // A rectangle above the view is scrolled to the top. One below is scrolled so its bottom
    // shows, but never past its top, so a rectangle taller than the view shows its top edge. The
    // horizontal case below does the same.
    if (wanted.top() < topY)
        verticalScrollBar()->setValue(int(wanted.top()));
    else if (wanted.bottom() > topY + view.height())
        verticalScrollBar()->setValue(int(qMin(wanted.top(), wanted.bottom() - view.height())));
    if (wanted.left() < left)
        horizontalScrollBar()->setValue(int(wanted.left()));
    else if (wanted.right() > left + view.width())
        horizontalScrollBar()->setValue(int(qMin(wanted.left(), wanted.right() - view.width())));
}

void ReportPagesView::setMark(const ReportCellRef &mark)
{
    m_mark = mark;
    viewport()->update();
}

void ReportPagesView::updateScrollBars()
{
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    // The range stops at document height minus view height, so the last page's bottom gap can sit
    // at the view's bottom but no further.
    verticalScrollBar()->setRange(0, int(qMax(0.0, documentHeight() - view.height())));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, int(qMax(0.0, documentWidth() - view.width())));
}

void ReportPagesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF visible = QRectF(event->rect()).translated(offset);
    painter.translate(-offset);
    // Only pages overlapping the exposed band are visited. The 3-pixel widening also catches the
    // shadow drawn below and to the right of each sheet.
    for (int page = pageAt(visible.top()); page <= pageAt(visible.bottom()); ++page) {
        const QRectF sheet = pageRect(page);
        if (!sheet.adjusted(0, 0, 3, 3).intersects(visible))
            continue;
        painter.fillRect(sheet.translated(3, 3), QColor(70, 70, 70));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.translate(sheet.topLeft());
        // Only the zoom is applied here; paintPage adds the device's own dpi scaling from template
        // units.
        painter.scale(m_zoom, m_zoom);
        m_report.paintPage(painter, page, m_mark);
        painter.restore();
    }
}

void ReportPagesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportPagesView::scrollContentsBy(int, int)
{
    // The viewport is repainted whole rather than shifted, because paintEvent reads the offset
    // from the scroll bars each time.
    viewport()->update();
}
