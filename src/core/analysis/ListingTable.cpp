/*
 * Runs an analysis listing and lays its rows into a CellTable that becomes the result's
 * GridSnapshot. The kind chooses the header, the column widths and the reader that streams rows:
 * trade lines, stock or sales profit. Each reader callback claims a row from RowWriter and fills
 * cells by column index, in the order listingHeader gives. The sales-profit listing adds a total
 * row after its data rows. Several helpers rely on the numeric order of ListingKind: it indexes
 * the kind texts, separates the trade-line kinds, and gives their bill type.
 */
#include "analysis/ListingTable.h"

#include "analysis/ProductListings.h"
#include "analysis/SalesProfit.h"
#include "books/BillLines.h"

namespace Analysis {

namespace {

// Rows are added one at a time; the table grows its columns in steps.
class RowWriter
{
public:
    explicit RowWriter(int cols) { m_cells.setColCount(cols); }

    int add()
    {
        // Row capacity at least doubles, starting at 1024: once 1024 rows are used, the table
        // grows to 2048. m_rows counts the rows actually filled.
        if (m_rows == m_cells.rowCount())
            m_cells.setRowCount(qMax(1024, m_rows * 2));
        return m_rows++;
    }
    CellTable &cells() { return m_cells; }
    int rows() const { return m_rows; }

    CellTable finish()
    {
        // A grid without rows shows one empty one.
        m_cells.setRowCount(qMax(1, m_rows));
        return std::move(m_cells);
    }

private:
    CellTable m_cells;
    int m_rows = 0;
};

void setNames(CellTable &cells, int firstCol, int row, const CatalogueNames &names)
{
    cells.setText(firstCol, row, names.sort);
    cells.setText(firstCol + 1, row, names.series);
    cells.setText(firstCol + 2, row, names.product);
    cells.setText(firstCol + 3, row, names.spec);
}

} // namespace

QStringList listingKindTexts()
{
    return {QStringLiteral("进货明细"), QStringLiteral("进货退货"), QStringLiteral("销售明细"),
            QStringLiteral("销售退货"), QStringLiteral("库存明细"), QStringLiteral("销售利润")};
}

QString listingKindText(ListingKind kind)
{
    // value() returns an empty string for an index outside the list.
    return listingKindTexts().value(int(kind));
}

bool isTradeLineKind(ListingKind kind)
{
    // Relies on the trade-line kinds coming first in ListingKind, up to CustomerReturns.
    return int(kind) <= int(ListingKind::CustomerReturns);
}

int billTypeOf(ListingKind kind)
{
    // The first kind, 0, maps to bill type 1, and so on in order.
    return int(kind) + 1;
}

QStringList listingHeader(ListingKind kind)
{
    switch (kind) {
    case ListingKind::Stock:
        return {QStringLiteral("编号"),     QStringLiteral("产品类别"), QStringLiteral("产品系列"),
                QStringLiteral("产品名称"), QStringLiteral("产品规格"), QStringLiteral("数量")};
    case ListingKind::SalesProfit:
        return {QStringLiteral("编号"),     QStringLiteral("帐单编号"),     QStringLiteral("产品类别"),
                QStringLiteral("产品系列"), QStringLiteral("产品名称"),     QStringLiteral("产品规格"),
                QStringLiteral("销售单价"), QStringLiteral("进货价"),       QStringLiteral("数量"),
                QStringLiteral("折扣"),     QStringLiteral("退货数量"),     QStringLiteral("退货差价利润"),
                QStringLiteral("毛利润"),   QStringLiteral("经手人"),       QStringLiteral("客户名称"),
                QStringLiteral("交易时间")};
    default:
        break;
    }
    // Only the partner caption differs between purchase and sale kinds.
    const bool suppliers = kind == ListingKind::Purchases || kind == ListingKind::PurchaseReturns;
    return {QStringLiteral("编号"),     QStringLiteral("帐单编号"), QStringLiteral("产品类别"),
            QStringLiteral("产品系列"), QStringLiteral("产品名称"), QStringLiteral("产品规格"),
            QStringLiteral("单价"),     QStringLiteral("数量"),     QStringLiteral("折扣"),
            QStringLiteral("金额"),     QStringLiteral("经手人"),
            suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"), QStringLiteral("交易时间")};
}

// Each list has one width per header column: 6 for stock, 16 for profit and 13 for the trade
// lines.
QList<int> listingWidths(ListingKind kind)
{
    switch (kind) {
    case ListingKind::Stock:
        return {30, 100, 100, 100, 100, 50};
    case ListingKind::SalesProfit:
        return {30, 100, 100, 100, 100, 100, 80, 80, 30, 30, 50, 100, 80, 80, 150, 100};
    default:
        return {30, 100, 100, 100, 100, 100, 100, 50, 30, 100, 100, 100, 100};
    }
}

QString profitTotalCaption()
{
    return QStringLiteral("总计毛利润：");
}

ListingResult runListing(Database &db, ListingKind kind, const ListingFilter &filter, JobContext *job)
{
    const QStringList header = listingHeader(kind);
    // The column count comes from the header, so the cell indices used below must stay within it.
    RowWriter writer(int(header.size()));
    CellTable &cells = writer.cells();
    ListingResult result;
    if (isTradeLineKind(kind)) {
        // Column indices follow listingHeader's trade-line order: the key, the number, the four
        // catalogue names from column 2, then price, quantity, discount, amount, handler, partner
        // and time.
        result.statements = listTradeLines(db, billTypeOf(kind), filter, [&](const TradeLineRow &line) {
            const int r = writer.add();
            cells.setNumber(0, r, line.billId);
            cells.setText(1, r, line.serial);
            setNames(cells, 2, r, line.names);
            cells.setMoney(6, r, line.price);
            cells.setNumber(7, r, line.quantity);
            cells.setText(8, r, Books::agioText(line.agio));
            cells.setMoney(9, r, line.amount);
            cells.setText(10, r, line.handler);
            cells.setText(11, r, line.partner);
            cells.setDateTime(12, r, line.date);
        }, job);
        result.rows = writer.rows();
    } else if (kind == ListingKind::Stock) {
        result.statements = listStock(db, filter, [&](const StockRow &stock) {
            const int r = writer.add();
            // A stock row without a specification leaves its key cell empty.
            if (stock.hasSpec)
                cells.setNumber(0, r, stock.specId);
            setNames(cells, 1, r, stock.names);
            cells.setNumber(5, r, stock.quantity);
        }, job);
        result.rows = writer.rows();
    } else {
        // The discount of a line reads the same on each of its rows.
        double lastAgio = -1;
        QString agioText;
        QDate lastDay;
        QDateTime dayCell;
        const ProfitListing listing = listSalesProfit(db, filter, [&](const ProfitRow &row) {
            const int r = writer.add();
            cells.setNumber(0, r, row.specId);
            cells.setText(1, r, row.serial);
            setNames(cells, 2, r, *row.names);
            cells.setMoney(6, r, row.salePrice);
            cells.setMoney(7, r, row.lotPrice);
            cells.setNumber(8, r, row.units);
            if (row.agio != lastAgio) {
                lastAgio = row.agio;
                agioText = Books::agioText(row.agio);
            }
            cells.setText(9, r, agioText);
            cells.setNumber(10, r, row.returnedQuantity);
            cells.setMoney(11, r, row.returnDifference);
            cells.setMoney(12, r, row.profit);
            cells.setText(13, r, row.handler);
            cells.setText(14, r, row.customer);
            if (row.saleDate != lastDay) {
                lastDay = row.saleDate;
                // The day cell is the sale date at midnight UTC. It is built once for each run of
                // rows with the same date.
                dayCell = QDateTime(row.saleDate, QTime(0, 0), Qt::UTC);
            }
            cells.setDateTime(15, r, dayCell);
        }, job);
        result.statements = listing.statements;
        // rows is taken before the total row is added, so it counts data rows only.
        result.rows = writer.rows();
        // A total row is added only after data rows: the caption goes in column 1 and the total in
        // the gross-profit column, 12.
        if (result.rows > 0) {
            const int r = writer.add();
            cells.setText(1, r, profitTotalCaption());
            cells.setMoney(12, r, listing.total);
        }
    }
    // finish() keeps at least one row, so an empty listing shows a single empty row.
    result.table = GridSnapshot(header, writer.finish());
    return result;
}

} // namespace Analysis
