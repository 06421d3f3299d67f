/*
 * Hosts a PreparedReport in a dialog: a tool bar for print, PDF, export, zoom, find and close, a
 * ReportPagesView, and a status line. The constructor starts a pagination job on a copy of the
 * report. Because copies share the page index, the job's progress and finish signals need only
 * call pagesFound to resync the view and the page label. Zoom changes go through setZoom, which
 * keeps the current page at the top. Long finds, printing and PDF each run their own BackgroundJob
 * on a copy of m_report with a JobProgressDialog, and connect finished to deleteLater so the job
 * deletes itself.
 */
#include "data/ReportPreview.h"

#include "data/BackgroundJob.h"
#include "data/JobProgressDialog.h"
#include "data/ReportPagesView.h"
#include "data/ReportText.h"
#include "data/TableExport.h"
#include "shell/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int kPageGap = ReportPagesView::kPageGap;
// Reports up to this long are searched on the spot; longer ones in the background.
constexpr int kFindAtOnce = 5000;
// zoomIn and zoomOut walk this list in order, so it must stay ascending; the zoom box lists the
// same steps before 页宽.
const double kZoomSteps[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

} // namespace

ReportPreviewDialog::ReportPreviewDialog(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_pagination(new BackgroundJob(this))
{
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(plainReportTitle(m_report.layout().title)));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("打印…"), this, [this] { printWithDialog(); });
    bar->addAction(QStringLiteral("保存为 PDF…"), this, [this] { saveAsPdf(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("导出 Excel…"), this, [this] { exportTable(true); });
    bar->addAction(QStringLiteral("导出 CSV…"), this, [this] { exportTable(false); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("缩小"), this, [this] { zoomOut(); });
    m_zoomBox = new QComboBox(bar);
    for (double step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    // The data 0.0 marks 页宽. The activated handler treats any non-positive value as fit-width, and
    // updateZoomBox falls back to this last item for zooms not in the list.
    m_zoomBox->addItem(QStringLiteral("页宽"), 0.0);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double value = m_zoomBox->itemData(index).toDouble();
        if (value > 0)
            setZoom(value);
        else
            fitWidth();
    });
    bar->addWidget(m_zoomBox);
    bar->addAction(QStringLiteral("放大"), this, [this] { zoomIn(); });
    bar->addSeparator();
    m_findEdit = new QLineEdit(bar);
    m_findEdit->setPlaceholderText(QStringLiteral("查找内容"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(200);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findNext(m_findEdit->text()); });
    bar->addWidget(m_findEdit);
    bar->addAction(QStringLiteral("查找"), this, [this] { findNext(m_findEdit->text()); });
    bar->addSeparator();
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    m_pages = new ReportPagesView(m_report, this);
    // Scrolling changes which page is at the top, so the label follows the vertical scroll bar.
    connect(m_pages->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageLabel(); });

    m_status = new QLabel(this);
    m_status->setContentsMargins(6, 2, 6, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_status);

    resize(1024, 760);
    // Both updates read the view's zoom and scroll position, so they run only after m_pages
    // exists.
    updateZoomBox();
    updatePageLabel();

    // The job works on a copy of its own; the pages it finds are the preview's too.
    connect(m_pagination, &BackgroundJob::progressChanged, this, &ReportPreviewDialog::pagesFound);
    connect(m_pagination, &BackgroundJob::finished, this, &ReportPreviewDialog::pagesFound);
    // The lambda holds its own copy of the report. INT_MAX asks paginateThrough to go on until the
    // shared index is complete, checking the context for cancellation and reporting progress once
    // per page.
    m_pagination->start([report = m_report](JobContext &context) {
        report.paginateThrough(INT_MAX, &context);
        return QVariant();
    });
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

double ReportPreviewDialog::zoom() const
{
    return m_pages->zoom();
}

void ReportPreviewDialog::setZoom(double zoom)
{
    // The page is read before the zoom changes, because currentPage depends on the page height.
    // Afterwards the view scrolls so that page's top sits one gap below the view's top. For page 2
    // at a new page height of 1500, pageRect's top is 16 + 2 × 1516 = 3048, so the scroll goes to
    // 3032.
    const int page = currentPage();
    m_pages->setZoom(zoom);
    m_pages->scrollToTop(m_pages->pageRect(page).top() - kPageGap);
    updateZoomBox();
    updatePageLabel();
}

void ReportPreviewDialog::zoomIn()
{
    for (double step : kZoomSteps) {
        // The 1e-6 tolerance keeps the current step from matching itself. From 1.0 the next zoom
        // is 1.25, and from a fit-width zoom of 1.1 it is also 1.25. At 3.0 nothing happens.
        if (step > zoom() + 1e-6) {
            setZoom(step);
            return;
        }
    }
}

void ReportPreviewDialog::zoomOut()
{
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
        if (*it < zoom() - 1e-6) {
            setZoom(*it);
            return;
        }
    }
}

void ReportPreviewDialog::fitWidth()
{
    // With a viewport 1000 wide, available is 968. A page 800 units wide at 96 dpi gives pageAtOne
    // 800 and a zoom of about 1.21. The view clamps the result to its range.
    const double available = m_pages->viewport()->width() - 2 * kPageGap;
    const double pageAtOne = m_report.geometry().pageWidth * m_pages->viewport()->logicalDpiX() / 96.0;
    setZoom(available / pageAtOne);
}

void ReportPreviewDialog::updateZoomBox()
{
    // The loop stops before the last item, so 页宽 is never matched by value and is chosen only by
    // default.
    int index = m_zoomBox->count() - 1; // 页宽 for any other zoom
    for (int i = 0; i + 1 < m_zoomBox->count(); ++i) {
        if (qAbs(m_zoomBox->itemData(i).toDouble() - zoom()) < 1e-6)
            index = i;
    }
    m_zoomBox->setCurrentIndex(index);
}

int ReportPreviewDialog::currentPage() const
{
    // Reading one gap below the top matches setZoom, which scrolls to a page's top minus one gap.
    // top + 16 then lands on that page's top edge, so the page just scrolled to counts as current.
    return m_pages->pageAt(m_pages->top() + kPageGap);
}

void ReportPreviewDialog::updatePageLabel()
{
    // Once the index is complete the count is the total. Until then the label shows the pages
    // found so far, with 已排 and an ellipsis.
    if (m_report.isPaginated())
        m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(currentPage() + 1).arg(m_report.knownPageCount()));
    else
        m_pageLabel->setText(QStringLiteral("第 %1 页 / 已排 %2 页…").arg(currentPage() + 1).arg(m_report.knownPageCount()));
}

void ReportPreviewDialog::pagesFound()
{
    m_pages->syncPageCount();
    updatePageLabel();
}

bool ReportPreviewDialog::isPaginating() const
{
    return !m_report.isPaginated();
}

bool ReportPreviewDialog::findNext(const QString &text)
{
    // Empty text and reports of at most 5000 records are searched on the GUI thread at once. For
    // empty text, find returns an invalid ref, so showFound clears the mark and the status.
    if (text.isEmpty() || m_report.recordCount() <= kFindAtOnce)
        return showFound(text, m_report.find(text, m_pages->mark()));
    auto *job = new BackgroundJob(this);
    new JobProgressDialog(job, QStringLiteral("正在查找“%1”").arg(text), this);
    connect(job, &BackgroundJob::succeeded, this,
            [this, text](const QVariant &found) { showFound(text, found.value<ReportCellRef>()); });
    connect(job, &BackgroundJob::finished, job, &QObject::deleteLater);
    // The job's copy finds the pages up to the match; the preview shares them.
    job->start([report = m_report, text, from = m_pages->mark()](JobContext &context) {
        const ReportCellRef found = report.find(text, from, &context);
        report.pageOf(found, &context);
        return QVariant::fromValue(found);
    });
    return true;
}

bool ReportPreviewDialog::showFound(const QString &text, const ReportCellRef &found)
{
    // The mark is set even when nothing is found. A failed search therefore clears the highlight,
    // and the next search starts again from the title.
    m_pages->setMark(found);
    if (!found.isValid()) {
        m_status->setText(text.isEmpty() ? QString() : QStringLiteral("未找到“%1”").arg(text));
        return false;
    }
    m_pages->syncPageCount(); // finding may have laid out pages the view did not have yet
    // The 40-pixel margin leaves some context around the found cell instead of pinning it to the
    // view's edge.
    m_pages->ensureVisible(m_pages->cellRect(found), 40);
    m_status->setText(QStringLiteral("第 %1 页").arg(m_report.pageOf(found) + 1));
    updatePageLabel();
    return true;
}

QAbstractScrollArea *ReportPreviewDialog::pagesView() const
{
    return m_pages;
}

ReportCellRef ReportPreviewDialog::currentMatch() const
{
    return m_pages->mark();
}

void ReportPreviewDialog::printWithDialog()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(m_report.layout().orientation == PaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                             : QPageLayout::Portrait);
    printer->setDocName(plainReportTitle(m_report.layout().title));
    QPrintDialog dialog(printer.get(), this);
    // While pages are still being found, any page may be asked for.
    dialog.setMinMax(1, m_report.isPaginated() ? m_report.knownPageCount() : 99999);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer goes to the job in a shared_ptr; the job's lambda keeps it alive after this
    // function returns.
    startPrinting(std::move(printer));
}

BackgroundJob *ReportPreviewDialog::startPrinting(std::shared_ptr<QPrinter> printer)
{
    auto *job = new BackgroundJob(this);
    new JobProgressDialog(job, QStringLiteral("正在打印"), this);
    connect(job, &BackgroundJob::failed, job,
            [](const QString &message) { messages().error(QStringLiteral("打印失败：%1").arg(message)); });
    connect(job, &BackgroundJob::finished, job, &QObject::deleteLater);
    job->start([report = m_report, printer = std::move(printer)](JobContext &context) {
        report.print(*printer, &context);
        return QVariant();
    });
    return job;
}

void ReportPreviewDialog::saveAsPdf()
{
    // The suggested path is the documents folder plus the plain title and .pdf, with 报表 when the
    // title is empty.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = plainReportTitle(m_report.layout().title);
    if (name.isEmpty())
        name = QStringLiteral("报表");
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为 PDF"),
                                                QDir(dir).filePath(name + QStringLiteral(".pdf")),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // .pdf is appended only when missing; the test ignores case, so a name ending in .PDF is kept
    // as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    startPdf(path);
}

BackgroundJob *ReportPreviewDialog::startPdf(const QString &path)
{
    auto *job = new BackgroundJob(this);
    new JobProgressDialog(job, QStringLiteral("正在保存 %1").arg(QFileInfo(path).fileName()), this);
    connect(job, &BackgroundJob::failed, job,
            [](const QString &message) { messages().error(QStringLiteral("保存失败：%1").arg(message)); });
    connect(job, &BackgroundJob::finished, job, &QObject::deleteLater);
    job->start([report = m_report, path](JobContext &context) {
        QString error;
        // writePdf's message becomes a JobError, which reaches the failed handler above as 保存失败.
        if (!report.writePdf(path, &error, &context))
            throw JobError(error);
        return QVariant(path);
    });
    return job;
}

void ReportPreviewDialog::exportTable(bool xlsx)
{
    // The export reads the records and cell widths directly, not the laid-out pages, so it does
    // not wait for pagination.
    exportTableInteractively(this, m_report.records(), m_report.layout().cellWidths,
                             xlsx ? TableFormat::Xlsx : TableFormat::Csv, plainReportTitle(m_report.layout().title));
}
