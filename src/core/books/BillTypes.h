#pragma once

#include "data/Globals.h"

#include <QList>
#include <QString>

#include <optional>

namespace Books {

// S_O_TYPE of a bill. Each type is also an account book, named by its text.
enum class BillType { Purchase = 1, PurchaseReturn = 2, Sale = 3, CustomerReturn = 4 };

inline int typeCode(BillType type) { return int(type); }
std::optional<BillType> typeOfCode(qint64 code);

// The books in the order of the browser's tree (types 1, 2, 3, 4) and of
// its search list (进货明细, 销售明细, 进货退货, 销售退货).
const QList<BillType> &treeBooks();
const QList<BillType> &searchBooks();

// "进货明细", "进货退货", "销售明细", "销售退货".
QString bookText(BillType type);
std::optional<BillType> bookOfText(const QString &text);

// Purchases and their returns trade with suppliers, sales and theirs with
// customers.
bool tradesWithSupplier(BillType type);
bool isReturn(BillType type);
// The type a return is recorded against (a purchase for a purchase return);
// the type itself for a purchase or a sale.
BillType returnedType(BillType type);
// Grid column header of the partner: "供货商" or "客户名称".
QString partnerHeader(BillType type);

// The bill kind the bill dialogs work with, and back.
BillKind kindOfType(BillType type);
BillType typeOfKind(BillKind kind);

// What the bill header dialog shows for a kind.
struct BillKindInfo
{
    BillKind kind;
    BillType type;
    QString partnerLabel; // "供货商：" or "客户："
    QString newCaption;   // "进货登记", ...
    QString editCaption;  // "进货帐单登记修改", ...
};

const BillKindInfo &billKindInfo(BillKind kind);

} // namespace Books
