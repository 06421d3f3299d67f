#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>

// The texts the money windows show and log, kept in one place so that the
// windows and the checks in the core say the same.
namespace Funds {

// Operation log.
QString partnerSettledLog();   // "更新以客户登记结款/付款"
QString billPaidLog();         // "更新以帐单结款/付款登记"
QString paymentDeletedLog();   // "删除结款/付款帐单信息"
QString expenseSavedLog();     // "更新支出费用操作"
QString expenseDeletedLog();   // "删除费用支出操作"
QString promiseSavedLog();     // "更新约定结款/付款时间操作"
QString promiseDeletedLog();   // "删除约定结款/付款时间操作"

// Checks.
QString choosePromisePartnerMessage(); // "请指定具体的约定对象"
QString choosePayingPartnerMessage();  // "请选择相应的交款对象"
QString chooseBillNumberMessage();     // "请指定具体的帐单单号"
QString enterPaymentAmountMessage();   // "请指定具体的支付金额"
QString enterValidAmountMessage();     // "请输入有效的金额--数字"
QString billGoneMessage();             // the bill was deleted after it was looked up

// Confirmations.
QString submittedMessage();            // "数据提交成功"
QString deletedMessage();              // "数据删除成功"
QString nothingDeletedMessage();

// An open amount as shown: the money text, with "（多付）" when the partner
// was overpaid.
QString openAmountText(Money open);
// The short date of the labels, picture "y-m-d" (two-digit year).
QString shortDateText(const QDateTime &value);
// "无": no agreed date, no bill found.
QString noneText();
// The browse grid's partner cell for a payment whose partner row is gone.
QString billGoneText();                // "该单子已被删除"
QString yesNoText(bool yes);           // "是" / "否"
// The states of an agreement in its list.
QString promiseStateText(int state);   // "未结" / "已结"

} // namespace Funds
