#pragma once

#include "data/GridReport.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPainter;
class QPrinter;

// Layout and painting of grid reports. Everything is laid out once in
// template units; a page is then painted on any device (screen, PDF,
// printer) at that device's resolution.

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

// A report with its texts wrapped and its rows placed on pages.
class PreparedReport
{
public:
    PreparedReport() = default;
    explicit PreparedReport(GridReport report);

    const GridReport &report() const { return m_report; }
    const ReportTemplate &layout() const { return m_report.layout; }
    const ReportPageGeometry &geometry() const { return m_geometry; }
    int pageCount() const { return m_pagination.pageCount; }
    int recordCount() const { return int(m_report.rows.size()); }
    // Records printed on a page, wholly or in part: [first, last).
    int firstRecordOn(int page) const;
    int endRecordOn(int page) const;
    // Where a record prints; for a record taller than a page, where its
    // first part does.
    const ReportRowPlacement &placement(int record) const { return m_pagination.rows.at(m_firstPiece.at(record)); }
    // The pages a record prints on: more than one for a record taller than a page.
    int pieceCount(int record) const;
    // The lines one cell's text prints in.
    QStringList lines(int record, int cell) const;

    // Page of a cell and its frame on the sheet, in template units (its
    // first part's, for a record taller than a page).
    int pageOf(const ReportCellRef &ref) const;
    QRectF rectOf(const ReportCellRef &ref) const;

    // Paints one page. The painter's origin is the sheet's top-left corner
    // and its unit one device pixel; fonts follow the device's resolution.
    // A marked cell (a find result) is shaded.
    void paintPage(QPainter &painter, int page, const ReportCellRef &mark = ReportCellRef()) const;

    // The pages as PDF, fonts embedded and the text copyable.
    QByteArray toPdf() const;
    bool writePdf(const QString &path, QString *error = nullptr) const;
    // Prints the page range the printer is set to (all pages when none).
    void print(QPrinter &printer) const;

    // The next cell after `from` (in reading order, title first) whose text
    // contains `text`, ignoring case; wraps around once. Invalid when none does.
    ReportCellRef find(const QString &text, const ReportCellRef &from) const;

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
    };

    QRectF frameOf(int piece, int cell) const;
    int firstPieceOn(int page) const { return m_pageStarts.at(page); }
    int endPieceOn(int page) const { return m_pageStarts.at(page + 1); }

    GridReport m_report;
    ReportPageGeometry m_geometry;
    QList<double> m_cellLefts;
    QList<Piece> m_pieces;
    QList<int> m_firstPiece; // by record
    ReportPagination m_pagination; // by piece
    QList<int> m_pageStarts;       // first piece of each page, then the piece count
    // Texts that take more than one line or hold line breaks, by
    // record * cellCount + cell; every other text prints as it stands.
    QHash<qint64, QStringList> m_wrapped;
    double m_lineSpacing = 0;
};

// Code points Qt's PDF writer would record for glyphs the report font shares
// between characters (Kangxi radicals, tab), each with the character meant.
QHash<char32_t, char32_t> reportTextReplacements();
