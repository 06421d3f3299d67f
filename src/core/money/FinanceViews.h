#pragma once

#include "money/FundsSide.h"

#include <QList>
#include <QString>
#include <QStringList>

// The three views of the receivables and payables list: what customers
// still owe, what is still owed to suppliers, and what customers paid. The
// first and the last list the same rows and differ in their total line.
namespace Funds {

enum class FinanceView { Receivables = 0, Payables = 1, Received = 2 };

struct FinanceViewInfo
{
    FinanceView view;
    QString nodeText;     // "应收帐款", "应付帐款", "已收帐款"
    Side side;
    QString totalCaption; // "应收款总计：", ...
    bool totalsPaid;      // the total adds what was paid, not what is open
};

// In the order of the tree.
const QList<FinanceView> &financeViews();
const FinanceViewInfo &financeViewInfo(FinanceView view);

// Column titles of the grid, column 0 on.
QStringList financeTitles(FinanceView view);
QList<int> financeWidths();

// Where the total line puts its caption and its sum.
inline int totalCaptionColumn(FinanceView view) { return financeViewInfo(view).totalsPaid ? 3 : 4; }
inline int totalValueColumn(FinanceView view) { return financeViewInfo(view).totalsPaid ? 4 : 5; }

} // namespace Funds
