#pragma once

#include "data/ReportRenderer.h"

#include <QDialog>

#include <memory>

class BackgroundJob;
class QComboBox;
class QPrinter;
class QLabel;
class QLineEdit;
class QAbstractScrollArea;
class ReportPagesView;

// The preview of a prepared grid report: the pages one under another at a
// chosen zoom, with print, save as PDF, export of the table to a
// spreadsheet, find and close.
//
// The first page shows at once, however long the report: a background job
// finds where the other pages start, and the view grows as it does. Pages
// are painted as they come into view. Printing, the PDF and the exports run
// in the background too, each with its progress and 取消; closing the
// preview cancels whatever still runs.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreviewDialog(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    const PreparedReport &report() const { return m_report; }

    double zoom() const;
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // Zoom so that a page fills the width of the view.
    void fitWidth();

    // Marks and shows the next cell holding `text`; false when none does.
    // In a long report the search goes on in the background, with progress
    // and 取消, and shows what it finds when done (true until then).
    bool findNext(const QString &text);
    ReportCellRef currentMatch() const;
    // The page shown at the top of the view, from 0.
    int currentPage() const;

    void printWithDialog();
    void saveAsPdf();
    void exportTable(bool xlsx);

    // The same without asking: print on a printer set up already, or write
    // the PDF to `path`. The job deletes itself when it ends.
    BackgroundJob *startPrinting(std::shared_ptr<QPrinter> printer);
    BackgroundJob *startPdf(const QString &path);

    // True while pages are still being found; the page label says so.
    bool isPaginating() const;

    QLineEdit *findEdit() const { return m_findEdit; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *pageLabel() const { return m_pageLabel; }
    // The pages, scrolled and painted as the user moves through them.
    QAbstractScrollArea *pagesView() const;

private:
    void updateZoomBox();
    void updatePageLabel();
    void pagesFound();
    bool showFound(const QString &text, const ReportCellRef &found);

    PreparedReport m_report;
    ReportPagesView *m_pages;
    QComboBox *m_zoomBox;
    QLineEdit *m_findEdit;
    QLabel *m_pageLabel;
    QLabel *m_status;
    BackgroundJob *m_pagination;
};
