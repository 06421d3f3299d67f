/*
 * Holds the fixed layout of each grid report in a catalogue built on first use, and derives A4
 * page geometry in template units. reportTemplate indexes the catalogue's list by the integer
 * value of a ReportId, so entries must be added in the enum's order; Catalogue::add asserts this
 * in debug builds. allReportIds hands out the same order. reportPageGeometry converts the sheet
 * size and the fixed top and bottom margin from millimetres to units, and centres the fixed
 * printable width on the sheet.
 */
#include "data/ReportTemplate.h"


namespace {

constexpr double kA4ShortMm = 210.0;
constexpr double kA4LongMm = 297.0;
constexpr double kTopBottomMarginMm = 10.0;

// The defaults for titleFont and firstCellAt match the struct's own. Only the year profit report
// (title 18) and the operation log (first cell at 52) pass other values.
ReportTemplate make(PaperOrientation orientation, const QString &title, QList<int> widths, int cellFont,
                    int rowHeight, int titleFont = 20, int firstCellAt = 16)
{
    ReportTemplate t;
    t.orientation = orientation;
    t.title = title;
    t.titleFontSize = titleFont;
    t.firstCellAt = firstCellAt;
    t.cellWidths = std::move(widths);
    t.cellFontSize = cellFont;
    t.rowHeight = rowHeight;
    return t;
}

struct Catalogue
{
    // Indexed by the id's value: the entries are added in the enum's order.
    QList<ReportTemplate> templates;
    QList<ReportId> order;

    // The assert ties position to id. Adding an id out of enum order would make reportTemplate
    // return another report's layout in release builds.
    void add(ReportId id, ReportTemplate t)
    {
        Q_ASSERT(int(id) == templates.size());
        templates.append(std::move(t));
        order.append(id);
    }

    // Widths are meant to fit the printable width, but nothing here checks it. For example, the
    // supplier list ends at 16 + 724 = 740 units of portrait's 757.
    Catalogue()
    {
        using P = PaperOrientation;
        add(ReportId::CustomerList,
            make(P::Landscape, QStringLiteral("___________客户资料报表"),
                 {144, 76, 132, 64, 80, 84, 76, 68, 80, 76, 80, 80}, 8, 24));
        add(ReportId::SupplierList,
            make(P::Portrait, QStringLiteral("_________________供货商资料"), {164, 100, 64, 80, 84, 84, 148}, 8, 24));
        add(ReportId::BookBills,
            make(P::Portrait, QStringLiteral("_________________帐簿登记浏览报表"), {148, 132, 144, 148, 152}, 10, 28));
        add(ReportId::BillLines,
            make(P::Portrait, QStringLiteral("_________________帐簿登记浏览报表"), {48, 252, 84, 60, 56, 84, 140}, 10,
                 28));
        add(ReportId::FinanceDetails,
            make(P::Portrait, QStringLiteral("__________________收付帐款明细"), {52, 144, 100, 108, 108, 104, 108}, 10,
                 28));
        add(ReportId::SalesProfit,
            make(P::Landscape, QStringLiteral("___________________产品分析"),
                 {44, 80, 80, 80, 72, 76, 72, 64, 44, 44, 68, 80, 68, 64, 48, 56}, 8, 32));
        add(ReportId::StockList,
            make(P::Portrait, QStringLiteral("_________________库存信息报表"), {68, 152, 144, 156, 140, 64}, 10, 24));
        add(ReportId::ProductBillLines,
            make(P::Landscape, QStringLiteral("________________产品分析"),
                 {48, 84, 88, 88, 80, 76, 56, 48, 96, 84, 68, 112, 112}, 8, 28));
        add(ReportId::EmployeePerformance,
            make(P::Landscape, QStringLiteral("______________员工业绩分析报表"),
                 {56, 96, 88, 100, 108, 84, 76, 176, 84, 172}, 8, 24));
        add(ReportId::PartnerAnalysis,
            make(P::Landscape, QStringLiteral("_____________分析报表"),
                 {52, 100, 148, 48, 96, 96, 100, 60, 56, 152, 132}, 8, 24));
        add(ReportId::YearProfit,
            make(P::Portrait, QStringLiteral("公司______年销售利润总计"), {140, 140, 148, 152, 148}, 10, 24, 18));
        add(ReportId::OperationLog,
            make(P::Portrait, QStringLiteral("系统日志______________________报表"), {144, 140, 152, 212}, 12, 28, 20,
                 52));
    }
};

const Catalogue &catalogue()
{
    // A function-local static is initialised once, on first call, and that initialisation is
    // thread-safe in C++11.
    static const Catalogue c;
    return c;
}

} // namespace

const ReportTemplate &reportTemplate(ReportId id)
{
    // The id's integer value is the list index, for example ReportId::StockList is index 6.
    return catalogue().templates.at(int(id));
}

const QList<ReportId> &allReportIds()
{
    return catalogue().order;
}

QString reportIdName(ReportId id)
{
    switch (id) {
    case ReportId::CustomerList: return QStringLiteral("CustomerList");
    case ReportId::SupplierList: return QStringLiteral("SupplierList");
    case ReportId::BookBills: return QStringLiteral("BookBills");
    case ReportId::BillLines: return QStringLiteral("BillLines");
    case ReportId::FinanceDetails: return QStringLiteral("FinanceDetails");
    case ReportId::SalesProfit: return QStringLiteral("SalesProfit");
    case ReportId::StockList: return QStringLiteral("StockList");
    case ReportId::ProductBillLines: return QStringLiteral("ProductBillLines");
    case ReportId::EmployeePerformance: return QStringLiteral("EmployeePerformance");
    case ReportId::PartnerAnalysis: return QStringLiteral("PartnerAnalysis");
    case ReportId::YearProfit: return QStringLiteral("YearProfit");
    case ReportId::OperationLog: return QStringLiteral("OperationLog");
    }
    // Reached only for a value outside the named enumerators; it yields the empty text.
    return QString();
}

ReportPageGeometry reportPageGeometry(PaperOrientation orientation)
{
    const bool portrait = orientation == PaperOrientation::Portrait;
    ReportPageGeometry g;
    // One unit is 25.4 / 96 mm. Portrait width is 210 / 0.26458 ≈ 793.70 units, landscape 297 /
    // 0.26458 ≈ 1122.52.
    g.pageWidth = (portrait ? kA4ShortMm : kA4LongMm) / kMillimetresPerReportUnit;
    g.pageHeight = (portrait ? kA4LongMm : kA4ShortMm) / kMillimetresPerReportUnit;
    g.printableWidth = portrait ? 757 : 1071;
    // Centres the printable area: portrait (793.70 − 757) / 2 ≈ 18.35, landscape (1122.52 − 1071)
    // / 2 ≈ 25.76.
    g.left = (g.pageWidth - g.printableWidth) / 2;
    g.top = kTopBottomMarginMm / kMillimetresPerReportUnit;
    // The margin of 10 mm ≈ 37.80 units is taken at top and bottom, so portrait body ≈ 1122.52 −
    // 75.59 = 1046.93 and landscape ≈ 718.11.
    g.bodyHeight = g.pageHeight - 2 * g.top;
    return g;
}
