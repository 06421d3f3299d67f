/*
 * Returns the fixed texts of the money windows, their log rows, checks and confirmations, plus
 * small formatters for open amounts, short dates, yes/no and agreement states.
 */
#include "money/FundsTexts.h"

namespace Funds {

QString partnerSettledLog() { return QStringLiteral("更新以客户登记结款/付款"); }
QString billPaidLog() { return QStringLiteral("更新以帐单结款/付款登记"); }
QString paymentDeletedLog() { return QStringLiteral("删除结款/付款帐单信息"); }
QString expenseSavedLog() { return QStringLiteral("更新支出费用操作"); }
QString expenseDeletedLog() { return QStringLiteral("删除费用支出操作"); }
QString promiseSavedLog() { return QStringLiteral("更新约定结款/付款时间操作"); }
QString promiseDeletedLog() { return QStringLiteral("删除约定结款/付款时间操作"); }

QString choosePromisePartnerMessage() { return QStringLiteral("请指定具体的约定对象"); }
QString choosePayingPartnerMessage() { return QStringLiteral("请选择相应的交款对象"); }
QString chooseBillNumberMessage() { return QStringLiteral("请指定具体的帐单单号"); }
QString enterPaymentAmountMessage() { return QStringLiteral("请指定具体的支付金额"); }
QString enterValidAmountMessage() { return QStringLiteral("请输入有效的金额--数字"); }
QString billGoneMessage() { return QStringLiteral("该帐单已被删除，请重新指定帐单单号"); }

QString submittedMessage() { return QStringLiteral("数据提交成功"); }
QString deletedMessage() { return QStringLiteral("数据删除成功"); }
QString nothingDeletedMessage()
{
    return QStringLiteral("没有删除任何记录：所选记录已不存在，可能已被其他用户删除");
}

QString openAmountText(Money open)
{
    const QString text = open.toDisplayText();
    // An amount below Money() is shown with （多付） appended. Any other amount shows its bare display
    // text.
    return open < Money() ? text + QStringLiteral("（多付）") : text;
}

QString shortDateText(const QDateTime &value)
{
    // The time of day is dropped. "yy-M-d" gives a two-digit year, with month and day written
    // without leading zeros.
    return value.date().toString(QStringLiteral("yy-M-d"));
}

QString noneText() { return QStringLiteral("无"); }
QString billGoneText() { return QStringLiteral("该单子已被删除"); }
QString yesNoText(bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); }
// Only 0 reads 未结. Every other state, 1 included, reads 已结.
QString promiseStateText(int state) { return state == 0 ? QStringLiteral("未结") : QStringLiteral("已结"); }

} // namespace Funds
