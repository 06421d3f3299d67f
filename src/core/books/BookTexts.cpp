/*
 * Returns the fixed texts the account book windows show and log, each built from literals on every
 * call. The grid title lists end in the book's partner header, so they vary with the BillType.
 */
#include "books/BookTexts.h"

namespace Books {

QString billHeaderSavedLog() { return QStringLiteral("更新帐单信息操作"); }
QString billLineSavedLog() { return QStringLiteral("更新帐单明细信息"); }
QString billLineDeletedLog() { return QStringLiteral("删除帐单中的明细"); }
// markDeleted logs this for Book and Number deletions alike; a single line logs billLineDeletedLog
// instead.
QString billsDeletedLog() { return QStringLiteral("删除帐单中的单号"); }

QString enterBillNumberMessage() { return QStringLiteral("请输入具体的单号"); }
QString choosePartnerMessage() { return QStringLiteral("请选择交易对象"); }

QString duplicateNumberMessage(const QString &serial)
{
    // The number sits between two fixed parts as given, untrimmed.
    return QStringLiteral("帐簿中已经有单号为：") + serial + QStringLiteral(",请重新输入");
}

QString chooseProductMessage() { return QStringLiteral("请选择对应的产品名称"); }
QString enterPriceMessage() { return QStringLiteral("请输入具体价格"); }
QString enterQuantityMessage() { return QStringLiteral("请输入具体数量"); }
QString enterAgioMessage() { return QStringLiteral("请输入具体折扣，（1-10）"); }
QString pickLineToDeleteMessage() { return QStringLiteral("请指定相应的记录再删除"); }

QString billListTotalCaption() { return QStringLiteral("合计金额："); }
QString linesSubtotalCaption() { return QStringLiteral("小计金额："); }

QStringList billListTitles(BillType book)
{
    // Five titles for columns 1 to 5; the last one switches between supplier and customer by the
    // book.
    return {QStringLiteral("单据编号"), QStringLiteral("经手人"), QStringLiteral("合计金额"),
            QStringLiteral("开出时间"), partnerHeader(book)};
}

QStringList lineTitles(BillType book)
{
    // Seven titles for the line grid, with the partner last as in the bill list.
    return {QStringLiteral("编号"), QStringLiteral("产品名称"), QStringLiteral("价格"), QStringLiteral("数量"),
            QStringLiteral("折扣"), QStringLiteral("金额"), partnerHeader(book)};
}

QString anyChoiceText() { return QStringLiteral("不具体指定"); }

} // namespace Books
