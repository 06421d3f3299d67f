#pragma once

#include "data/Money.h"
#include "money/FundsSide.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// What is open per bill number: the live lines of the live main bills of a
// number less those of its live returns, against what was paid on any of
// them. Amounts are exact; a number whose bills have no live line amounts
// to 0. Only numbers a live main bill carries are listed.
//
// Money changes hands in cents while line amounts may carry more decimals
// (a price of four decimals at a discount): what is open is the amount in
// cents, as shown, less what was paid, so a number paid to the cent is
// settled, exactly 0, and never draws a payment or an overpayment from a
// residue below the cent.
namespace Funds {

struct NumberFilter
{
    qint64 partnerId = 0;            // 0: every partner of the side
    std::optional<DateRange> range;  // limits the bills, never the payments
    QString serial;                  // empty: every number
    bool withDates = false;          // the main bills' dates, also without a number
};

struct OpenNumber
{
    qint64 mainBillId = 0;
    QString serial;
    QDateTime mainBillDate; // with NumberFilter::withDates or a number only
    QString partner;      // of the main bill
    QString handler;      // of the main bill
    Money total;          // main bills less returns
    Money paid;           // on any bill of the number counted
    Money paidOnMainBill; // on the main bill alone, where payments are recorded

    Money open() const { return (total.rounded(2) - paid).rounded(2); }
    Money due() const { return (total.rounded(2) - paidOnMainBill).rounded(2); }
};

// One statement for all the numbers, lowest main bill first.
QList<OpenNumber> openNumbers(Database &db, Side side, const NumberFilter &filter);

struct OpenSum
{
    Money total; // the numbers' amounts in cents, as shown, added up
    Money paid;
    Money open;  // the numbers' open amounts added up: total less paid
};

OpenSum sumOf(const QList<OpenNumber> &numbers);

} // namespace Funds
