#pragma once

#include "data/ReportRenderer.h"

#include <QAbstractScrollArea>

// The pages of a report one under another at a zoom, each painted straight
// from the layout as it comes into view. The view scrolls over a document
// it never builds: tens of thousands of pages are as cheap as one, and
// only the pages found so far are shown (syncPageCount grows the view as
// more are found).
class ReportPagesView : public QAbstractScrollArea
{
public:
    static constexpr int kPageGap = 16;

    ReportPagesView(const PreparedReport &report, QWidget *parent);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Pixels per template unit.
    double scale() const;
    QSizeF pageSize() const;

    int pageCount() const { return m_pageCount; }
    void syncPageCount();

    // In document coordinates: the pages' column from its top-left corner.
    QRectF pageRect(int page) const;
    QRectF cellRect(const ReportCellRef &ref) const;
    int pageAt(double y) const;
    // The document's y at the top of the view.
    double top() const;
    void scrollToTop(double y);
    // Scrolls as little as needed for the rectangle (and margin) to show.
    void ensureVisible(const QRectF &rect, double margin);

    void setMark(const ReportCellRef &mark);
    const ReportCellRef &mark() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double documentWidth() const;
    double documentHeight() const;
    void updateScrollBars();

    const PreparedReport &m_report;
    int m_pageCount = 1;
    double m_zoom = 1.0;
    ReportCellRef m_mark;
};
