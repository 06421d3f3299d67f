#pragma once

#include "analysis/ListingFilter.h"
#include "analysis/SalesProfit.h"
#include "data/Money.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Database;
class JobContext;

// The bill-line and stock listings of the product analysis.
namespace Analysis {

// A live line of a live bill of one type.
struct TradeLineRow
{
    qint64 billId = 0;
    QString serial;
    CatalogueNames names;
    Money price; // before discount
    qint64 quantity = 0;
    double agio = 0;
    Money amount; // price × quantity × discount × 0.1, exact
    QString handler;
    QString partner;
    QDateTime date;
};

// The lines of the bills of type `billType` (1 to 4) the filter selects, in
// the order bill date, bill id, line id. The partner is the supplier for
// types 1 and 2, the customer for 3 and 4, and must match by whole name.
// Returns the statements issued.
int listTradeLines(Database &db, int billType, const ListingFilter &filter,
                   const std::function<void(const TradeLineRow &)> &sink, JobContext *job = nullptr);

// The stock of a specification: purchases and customer returns less
// purchase returns and sales; with dates, the movement between them.
struct StockRow
{
    qint64 specId = 0;
    bool hasSpec = true; // lines without a specification add up to a row of their own
    CatalogueNames names;
    qint64 quantity = 0;
};

// Every specification with live lines that the product condition selects,
// in the order of its id (the lines without one first). Only the product
// and the dates of the filter count.
int listStock(Database &db, const ListingFilter &filter, const std::function<void(const StockRow &)> &sink,
              JobContext *job = nullptr);

} // namespace Analysis
