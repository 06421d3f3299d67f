#pragma once

#include <QList>
#include <QString>

// The shape of a printed grid report. Positions and sizes are in template
// units: one unit is one pixel at 96 dpi (25.4 / 96 mm), so the printable
// width holds 757 units on an A4 portrait page and 1071 on a landscape one.

enum class PaperOrientation { Portrait, Landscape };

struct ReportTemplate
{
    PaperOrientation orientation = PaperOrientation::Portrait;
    // Printed once, centred, at the top of the first page; underscores in it
    // are printed as they stand.
    QString title;
    int titleFontSize = 20;        // points
    // Left edge of the first cell, counted from the printable area's left edge.
    int firstCellAt = 16;
    // One framed cell per entry, left to right; cell k shows variable "cellk".
    QList<int> cellWidths;
    int cellFontSize = 8;          // points
    // Height of a data row; a row grows when its wrapped texts need more.
    int rowHeight = 24;

    int cellCount() const { return int(cellWidths.size()); }
};

// Every report of the list windows. The windows name their report by these.
enum class ReportId
{
    CustomerList,        // personnel browser, customers (frReport1)
    SupplierList,        // personnel browser, suppliers (frReport2)
    BookBills,           // account book browser, bills of a book (frReport1)
    BillLines,           // account book browser, lines of one bill (frReport2)
    FinanceDetails,      // receivables and payables (frReport1)
    SalesProfit,         // product analysis, sales with gross profit (frReport1)
    StockList,           // product analysis, stock per specification (frReport2)
    ProductBillLines,    // product analysis, purchase/sale lines (frReport3)
    EmployeePerformance, // business analysis, employee listing (frReport1)
    PartnerAnalysis,     // business analysis, customer or supplier listing (frReport2)
    YearProfit,          // total profit analysis (frReport1)
    OperationLog,        // operation log viewer (frReport1)
};

const ReportTemplate &reportTemplate(ReportId id);
// All reports, in the order above.
const QList<ReportId> &allReportIds();
// "CustomerList" and so on; for messages and test names.
QString reportIdName(ReportId id);

// Page geometry of an A4 sheet in template units. The printable width is
// centred on the sheet; top and bottom keep a fixed margin.
struct ReportPageGeometry
{
    double pageWidth = 0;
    double pageHeight = 0;
    double left = 0;            // printable area's left edge on the sheet
    double top = 0;             // printable area's top edge on the sheet
    double printableWidth = 0;  // 757 or 1071
    double bodyHeight = 0;      // printable height
};

ReportPageGeometry reportPageGeometry(PaperOrientation orientation);

// One template unit in millimetres.
constexpr double kMillimetresPerReportUnit = 25.4 / 96.0;
