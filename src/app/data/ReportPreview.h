#pragma once

#include "data/ReportRenderer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class ReportPagesView;

// The preview of a prepared grid report: the pages one under another at a
// chosen zoom, with print, save as PDF, export of the table to a
// spreadsheet, find and close.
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
    bool findNext(const QString &text);
    ReportCellRef currentMatch() const;
    // The page shown at the top of the view, from 0.
    int currentPage() const;

    void printWithDialog();
    void saveAsPdf();
    void exportTable(bool xlsx);

    QLineEdit *findEdit() const { return m_findEdit; }
    QLabel *statusLabel() const { return m_status; }

private:
    void updateZoomBox();
    void updatePageLabel();

    PreparedReport m_report;
    QScrollArea *m_scroll;
    ReportPagesView *m_pages;
    QComboBox *m_zoomBox;
    QLineEdit *m_findEdit;
    QLabel *m_pageLabel;
    QLabel *m_status;
};
