#pragma once

#include "data/GridReport.h"
#include "data/TableSource.h"

#include <QFont>
#include <QMetaType>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <memory>

class JobContext;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
struct ReportPageIndex;

// Layout and painting of grid reports. Everything is laid out in template
// units; a page is then painted on any device (screen, PDF, printer) at that
// device's resolution.

// The family reports print with: an installed font with Chinese glyphs
// (Noto Sans CJK SC where fonts-noto-cjk is installed).
QString reportFontFamily();

// A cell of the prepared report: record (grid row) and cell number from 0;
// the title is record -1.
struct ReportCellRef
{
    int record = -2;
    int cell = -1;

    bool isValid() const { return record >= -1; }
    bool isTitle() const { return record == -1; }
    bool operator==(const ReportCellRef &) const = default;
};
Q_DECLARE_METATYPE(ReportCellRef)

// A report whose pages are laid out as they are needed: what a page holds
// follows from the record it starts with, so showing page 1 of a million
// records reads a page's worth of them, and the memory held is the start of
// each page found so far plus the last few pages laid out. The records are
// read from a TableSource (record r, cell k), never copied.
//
// Copies share the records and the pages found so far, and may be used on
// different threads at once (each copy on one thread): a background job
// finds the pages of a copy while the preview shows the first ones.
class PreparedReport
{
public:
    PreparedReport();
    // A report of resolved texts, one list per record.
    explicit PreparedReport(const GridReport &report);
    // The records are the rows of `records`, their texts cell by cell.
    PreparedReport(const ReportTemplate &layout, std::shared_ptr<const TableSource> records);
    PreparedReport(const PreparedReport &other);
    PreparedReport &operator=(const PreparedReport &other);
    ~PreparedReport();

    const ReportTemplate &layout() const { return m_layout; }
    const ReportPageGeometry &geometry() const { return m_geometry; }
    const std::shared_ptr<const TableSource> &records() const { return m_records; }
    int recordCount() const { return m_records ? m_records->rowCount() : 0; }

    // Pages whose start is known so far (at least 1), and whether these are all.
    int knownPageCount() const;
    bool isPaginated() const;
    // Records whose pages have been found, for progress.
    int paginatedRecords() const;
    // Lays out pages until page `page` is known or the report ends; returns
    // the pages known then. Stops early, by JobCancelled, when `job` is cancelled.
    int paginateThrough(int page, JobContext *job = nullptr) const;
    // Every page: lays out all that are not known yet.
    int pageCount() const;

    // Records printed on a page, wholly or in part: [first, last).
    int firstRecordOn(int page) const;
    int endRecordOn(int page) const;
    // Where a record prints; for a record taller than a page, where its
    // first part does.
    ReportRowPlacement placement(int record) const;
    // The pages a record prints on: more than one for a record taller than a page.
    int pieceCount(int record) const;
    // The lines one cell's text prints in.
    QStringList lines(int record, int cell) const;

    // Page of a cell and its frame on the sheet, in template units (its
    // first part's, for a record taller than a page). Finding the page may
    // lay out every page before it; with a job, cancellable.
    int pageOf(const ReportCellRef &ref, JobContext *job = nullptr) const;
    QRectF rectOf(const ReportCellRef &ref) const;

    // Paints one page. The painter's origin is the sheet's top-left corner
    // and its unit one device pixel; fonts follow the device's resolution.
    // A marked cell (a find result) is shaded.
    void paintPage(QPainter &painter, int page, const ReportCellRef &mark = ReportCellRef()) const;

    // The pages as PDF, fonts embedded and the text copyable.
    QByteArray toPdf() const;
    // The same into a file, which appears only when complete. With a job,
    // reports records done as progress and stops when it is cancelled.
    bool writePdf(const QString &path, QString *error = nullptr, JobContext *job = nullptr) const;
    // Prints the page range the printer is set to (all pages when none).
    void print(QPrinter &printer, JobContext *job = nullptr) const;

    // The next cell after `from` (in reading order, title first) whose text
    // contains `text`, ignoring case; wraps around once. Invalid when none
    // does. With a job, reports records searched and can be cancelled.
    ReportCellRef find(const QString &text, const ReportCellRef &from, JobContext *job = nullptr) const;

private:
    // A record prints as one piece, in lines centred in its frames; a record
    // taller than a page prints as several pieces, each with the next lines
    // of every cell from the top of its frames, so that none of its text is
    // cut off at the foot of a page.
    struct Piece
    {
        int record = 0;
        int firstLine = 0;
        int lineCount = -1; // -1: the whole record
        double top = 0;
        double height = 0;
    };
    struct PageLayout;
    struct Measure;

    void setUp();
    Measure &measure() const;
    // The wrapped lines of every cell of a record and the most any cell needs.
    QList<QStringList> recordLines(int record, qsizetype *tallest) const;
    int linesPerPage() const;
    std::shared_ptr<const PageLayout> pageLayout(int page) const;
    std::shared_ptr<const PageLayout> layOutPage(int page, int record, int firstLine) const;
    // The page holding the first piece of a record, laying out pages up to it.
    int pageOfRecord(int record, JobContext *job = nullptr) const;
    QRectF frameOf(const Piece &piece, int cell) const;
    void paintPages(QPainter &painter, QPagedPaintDevice &device, int from, int to, JobContext *job) const;

    ReportTemplate m_layout;
    ReportPageGeometry m_geometry;
    QList<double> m_cellLefts;
    std::shared_ptr<const TableSource> m_records;
    std::shared_ptr<ReportPageIndex> m_index;
    // This copy's own: fonts for measuring, and the pages it laid out last.
    mutable std::unique_ptr<Measure> m_measure;
    mutable QList<std::shared_ptr<const PageLayout>> m_recentPages;
};

// Code points Qt's PDF writer would record for glyphs the report font shares
// between characters (Kangxi radicals, tab), each with the character meant.
QHash<char32_t, char32_t> reportTextReplacements();
