#pragma once

#include "books/BillTypes.h"

#include <QString>
#include <QStringList>

// The texts the account book windows show and log, kept in one place so that
// the windows and the checks in the core say the same.
namespace Books {

// Operation log.
QString billHeaderSavedLog();     // "更新帐单信息操作"
QString billLineSavedLog();       // "更新帐单明细信息"
QString billLineDeletedLog();     // "删除帐单中的明细"
QString billsDeletedLog();        // "删除帐单中的单号"

// Bill header checks.
QString enterBillNumberMessage(); // "请输入具体的单号"
QString choosePartnerMessage();   // "请选择交易对象"
// "帐簿中已经有单号为：" + number + ",请重新输入"
QString duplicateNumberMessage(const QString &serial);

// Bill line checks.
QString chooseProductMessage();   // "请选择对应的产品名称"
QString enterPriceMessage();      // "请输入具体价格"
QString enterQuantityMessage();   // "请输入具体数量"
QString enterAgioMessage();       // "请输入具体折扣，（1-10）"
QString pickLineToDeleteMessage();// "请指定相应的记录再删除"

// Grids: the captions of the total and subtotal rows, and the column titles
// from column 1 on (column 0 is the empty fixed column).
QString billListTotalCaption();   // "合计金额："
QString linesSubtotalCaption();   // "小计金额："
QStringList billListTitles(BillType book);
QStringList lineTitles(BillType book);

// The search lists' first item: no handler or number asked for.
QString anyChoiceText();          // "不具体指定"

} // namespace Books
