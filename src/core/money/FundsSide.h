#pragma once

#include "books/BillTypes.h"

#include <QDateTime>
#include <QString>

// Money changes hands with two kinds of partner: customers pay for sales
// (less what they returned), suppliers are paid for purchases (less what went
// back to them). The code is what Payment.P_TYPE and PromiseDate.PD_TYPE hold.
namespace Funds {

enum class Side { Customers = 0, Suppliers = 1 };

inline int sideCode(Side side) { return int(side); }
// The bill a number's payments are recorded against, and its returns.
Books::BillType mainType(Side side);
Books::BillType returnType(Side side);
// "客户名称" or "供货商名称".
QString partnerHeader(Side side);

// Both ends included, compared with the bills' dates and times of day.
struct DateRange
{
    QDateTime from;
    QDateTime to;
};

// Where searches start: the whole of the current year.
DateRange currentYear();

} // namespace Funds
