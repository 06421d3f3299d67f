#pragma once

#include "books/BillLines.h"
#include "data/Money.h"

#include <QString>

// The entries of the line dialog, turned into the values a line stores.
namespace Books {

struct LineEntry
{
    qint64 specId = 0; // the chooser's item, 0 when none is chosen
    QString price;
    QString quantity;
    QString agio;
};

struct LineValues
{
    qint64 specId = 0;
    Money price;          // to four decimals, as the column keeps it
    qint64 quantity = 0;
    double agio = 0;      // tenths, to three decimals
    Money amount() const { return lineAmount(price, quantity, agio); }
};

struct LineCheck
{
    QString problem; // empty: values holds the line
    LineValues values;
};

// The dialog's own checks first, in its order ("请选择对应的产品名称",
// "请输入具体价格", "请输入具体数量", "请输入具体折扣，（1-10）"), then
// whether each text is what it stands for: the price an amount of money of
// at most four decimals, the quantity a whole number, the discount a decimal
// number of at most three decimals. The discount is not limited to 1..10 and
// nothing is compared with stock.
LineCheck checkLineEntry(const LineEntry &entry);

// A line's values as the entries show them when it is clicked, to change it
// or to start a return line from it.
LineEntry entryOfLine(const BillLine &line);

} // namespace Books
