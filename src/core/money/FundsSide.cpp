/*
 * Maps a side to its bill types and partner header, and gives the range that searches start from.
 */
#include "money/FundsSide.h"

namespace Funds {

Books::BillType mainType(Side side)
{
    return side == Side::Customers ? Books::BillType::Sale : Books::BillType::Purchase;
}

Books::BillType returnType(Side side)
{
    return side == Side::Customers ? Books::BillType::CustomerReturn : Books::BillType::PurchaseReturn;
}

QString partnerHeader(Side side)
{
    return side == Side::Customers ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
}

DateRange currentYear()
{
    const int year = QDate::currentDate().year();
    // The year is read at each call and runs from midnight on 1 January to 23:59:59 on 31
    // December.
    return {QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year, 12, 31), QTime(23, 59, 59))};
}

} // namespace Funds
