#pragma once

#include "analysis/ListingFilter.h"
#include "data/TableSource.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class JobContext;

// The six listings of the product analysis as the grid shows them: the
// header row, the cells (typed: amounts as Money) and the total line. The
// window and the report program both show these, so a file holds what the
// grid holds.
namespace Analysis {

enum class ListingKind { Purchases = 0, PurchaseReturns, Sales, CustomerReturns, Stock, SalesProfit };
constexpr int ListingKindCount = 6;

// 进货明细, 进货退货, 销售明细, 销售退货, 库存明细, 销售利润
QStringList listingKindTexts();
QString listingKindText(ListingKind kind);
bool isTradeLineKind(ListingKind kind);
// The bill type whose lines a bill-line kind lists (1 to 4).
int billTypeOf(ListingKind kind);

QStringList listingHeader(ListingKind kind);
QList<int> listingWidths(ListingKind kind);
// The caption of the profit listing's total line, in column 1.
QString profitTotalCaption();

struct ListingResult
{
    GridSnapshot table; // one empty data row when nothing is listed
    qint64 rows = 0;    // data rows, the total line not counted
    int statements = 0;
};

// Runs a listing. Throws DbError, and JobCancelled when the job is cancelled.
ListingResult runListing(Database &db, ListingKind kind, const ListingFilter &filter, JobContext *job = nullptr);

} // namespace Analysis
