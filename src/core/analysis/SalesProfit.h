#pragma once

#include "analysis/ListingFilter.h"
#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class Database;
class JobContext;

// Sales valued first in, first out against the purchase lots of their
// specification (CostMatching.h), in one order of sales for everything:
// bill date, then bill id, then line id. A sale line starts after the units
// of all sale lines before it in that order, whatever a listing shows.
namespace Analysis {

// Catalogue names of a specification; empty where the catalogue lacks a level.
struct CatalogueNames
{
    QString sort, series, product, spec;
};

// One row of the profit listing: the units a sale line takes from one lot.
struct ProfitRow
{
    qint64 specId = 0;
    QString serial;
    const CatalogueNames *names = nullptr; // never null
    Money salePrice;                       // before discount
    Money lotPrice;                        // the lot's discounted unit price
    qint64 units = 0;
    double agio = 0;
    // Only on the row that completes its sale line; 0 on the others.
    qint64 returnedQuantity = 0;
    Money returnDifference; // Σ (discounted sale price − return price) over the returned units
    Money profit;           // (discounted sale price − lot price) × units
    QString handler;
    QString customer;
    QDate saleDate; // the day of the sale, as the listing shows it
};

struct ProfitListing
{
    qint64 rows = 0;
    Money total; // of the profits of all rows
    int statements = 0;
};

using ProfitRowSink = std::function<void(const ProfitRow &)>;

// The profit listing: the sale lines the filter selects (product, customer
// name contained in the bill's customer's, bill number, bill dates), in the
// order of specification id and then sale order, each valued against every
// sale before it, listed or not. Reads with a constant number of statements.
// Throws DbError, and JobCancelled when the job is cancelled.
ProfitListing listSalesProfit(Database &db, const ListingFilter &filter, const ProfitRowSink &sink,
                              JobContext *job = nullptr);

// What a sale bill number earned: the gross profit of the lines of its live
// sale bills, what its customer returns came to (every live return line of
// the number) and the difference between the sale and return prices of the
// returned units.
struct BillProfit
{
    Money grossProfit;
    Money returnAmount;
    Money returnDifference;

    bool operator==(const BillProfit &) const = default;
};

// The results of many numbers at once, by number (letter case ignored).
class BillProfits
{
public:
    // 0, 0, 0 for a number without live sale lines.
    BillProfit of(const QString &serial) const;
    // The numbers with live sale lines.
    QStringList serials() const;
    int statements() const { return m_statements; }

private:
    friend BillProfits billGrossProfits(Database &, const std::function<SqlCondition(const QString &, const QString &)> &,
                                        JobContext *);
    QHash<QString, BillProfit> m_byKey;
    QHash<QString, QString> m_serialOfKey;
    int m_statements = 0;
};

// One number.
BillProfit billGrossProfit(Database &db, const QString &serial);
// Every number with a live sale bill dated in the range (both ends
// included), in one pass: what the year and business analyses ask.
BillProfits billGrossProfitsOfPeriod(Database &db, const DateRange &dates, JobContext *job = nullptr);
// The numbers whose sale bills the condition over the Orders alias picks.
BillProfits billGrossProfits(Database &db,
                             const std::function<SqlCondition(const QString &orders, const QString &suffix)> &saleBills,
                             JobContext *job = nullptr);

} // namespace Analysis
