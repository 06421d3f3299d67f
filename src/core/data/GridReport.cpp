/*
 * Turns a report template and a record count into cell texts and page positions. resolveGridReport
 * asks the callback for each cellk of each record, and answerCellVariable lets a window's callback
 * map those names onto grid columns. paginateReport feeds the row heights through one
 * ReportPageFiller, which carries the current page and offset from row to row.
 */
#include "data/GridReport.h"

int cellVariableNumber(QStringView name, int cells)
{
    static const QString prefix = QStringLiteral("cell");
    if (name.size() <= prefix.size() || !name.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = name.mid(prefix.size());
    // A leading zero refuses the name, so "cell01" never aliases "cell1"; digits is never empty
    // here because name is longer than the prefix.
    if (digits.front() == u'0')
        return 0;
    int number = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
        // Stopping as soon as the number passes cells keeps it from overflowing on long digit
        // runs: with 12 cells, "cell123" stops at 123.
        if (number > cells)
            return 0;
    }
    return number;
}

bool answerCellVariable(const QString &name, int record, int cells, int columnOffset,
                        const std::function<QString(int col, int row)> &cellText, QString &value)
{
    const int k = cellVariableNumber(name, cells);
    if (k == 0)
        return false;
    // Cells count from 1 and columns from 0: with columnOffset 1, cell2 reads column 2.
    value = cellText(k - 1 + columnOffset, record);
    return true;
}

GridReport resolveGridReport(const ReportTemplate &layout, int recordCount, const ReportValueCallback &callback)
{
    GridReport report;
    report.layout = layout;
    const int cells = layout.cellCount();
    QStringList names;
    for (int k = 1; k <= cells; ++k)
        names.append(QStringLiteral("cell%1").arg(k));
    report.rows.reserve(qMax(0, recordCount));
    for (int record = 0; record < recordCount; ++record) {
        QStringList texts;
        texts.reserve(cells);
        for (const QString &name : names) {
            QString value;
            if (callback)
                callback(name, record, value);
            texts.append(value);
        }
        report.rows.append(texts);
    }
    return report;
}

QList<double> reportCellLefts(const ReportTemplate &layout)
{
    QList<double> lefts;
    double x = layout.firstCellAt;
    for (int w : layout.cellWidths) {
        lefts.append(x);
        x += w;
    }
    return lefts;
}

double reportRowHeight(const ReportTemplate &layout, double textHeight)
{
    return qMax(double(layout.rowHeight), textHeight + 2 * kReportCellPadding);
}

ReportPagination paginateReport(const ReportTemplate &layout, const QList<double> &rowHeights)
{
    ReportPagination result;
    result.rows.reserve(rowHeights.size());
    ReportPageFiller filler(layout, 0);
    for (double h : rowHeights)
        result.rows.append(filler.place(h));
    result.pageCount = filler.page() + 1;
    return result;
}

ReportPageFiller::ReportPageFiller(const ReportTemplate &layout, int page)
    : m_body(reportPageGeometry(layout.orientation).bodyHeight), m_page(page), m_y(page == 0 ? kReportTitleBandHeight : 0)
{
}

ReportRowPlacement ReportPageFiller::place(double height)
{
    // A row that overflows after another row goes to a fresh page. The first row of a filler
    // started on a later page stays even when it is taller than the body, and that is how an
    // over-tall row gets a page of its own.
    if (m_placedAny && m_y + height > m_body) {
        ++m_page;
        m_y = 0;
    } else if (!m_placedAny && m_page == 0 && m_y + height > m_body) {
        // Not even the first row fits under the title: it starts page 2.
        ++m_page;
        m_y = 0;
    }
    const ReportRowPlacement placement{m_page, m_y, height};
    m_y += height;
    m_placedAny = true;
    return placement;
}
