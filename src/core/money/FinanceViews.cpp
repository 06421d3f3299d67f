/*
 * Fixed tables for the receivables and payables views: their order in the tree, each view's
 * caption, side and total caption, and the grid's column titles and widths.
 */
#include "money/FinanceViews.h"

namespace Funds {

const QList<FinanceView> &financeViews()
{
    static const QList<FinanceView> views = {FinanceView::Receivables, FinanceView::Payables, FinanceView::Received};
    return views;
}

const FinanceViewInfo &financeViewInfo(FinanceView view)
{
    static const FinanceViewInfo infos[] = {
        {FinanceView::Receivables, QStringLiteral("应收帐款"), Side::Customers, QStringLiteral("应收款总计："), false},
        {FinanceView::Payables, QStringLiteral("应付帐款"), Side::Suppliers, QStringLiteral("应付款总计："), false},
        {FinanceView::Received, QStringLiteral("已收帐款"), Side::Customers, QStringLiteral("已收款总计："), true},
    };
    // The array is indexed by the enum value, so its rows must stay in the enum's order:
    // Receivables 0, Payables 1, Received 2.
    return infos[int(view)];
}

QStringList financeTitles(FinanceView view)
{
    // The titles depend only on the side, so Receivables and Received get the same seven titles.
    const bool suppliers = financeViewInfo(view).side == Side::Suppliers;
    return {QStringLiteral("编号"),
            suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"),
            QStringLiteral("帐单编号"),
            QStringLiteral("帐单金额"),
            suppliers ? QStringLiteral("付款金额") : QStringLiteral("结款金额"),
            suppliers ? QStringLiteral("应付金额") : QStringLiteral("应收金额"),
            QStringLiteral("经手人")};
}

QList<int> financeWidths()
{
    // One width per title of financeTitles, in the same column order.
    return {25, 150, 100, 100, 100, 100, 70};
}

} // namespace Funds
