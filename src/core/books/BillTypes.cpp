/*
 * Maps the four bill types to their stored codes, book and dialog texts, partner side and return
 * relation. The two book lists fix two display orders. billKindInfo holds the per-kind texts, and
 * typeOfKind reads its type from there.
 */
#include "books/BillTypes.h"

namespace Books {

std::optional<BillType> typeOfCode(qint64 code)
{
    // Only codes 1 to 4 convert; any other stored code yields nothing, which loadBill treats like
    // a missing bill.
    if (code < 1 || code > 4)
        return std::nullopt;
    return BillType(code);
}

const QList<BillType> &treeBooks()
{
    static const QList<BillType> books = {BillType::Purchase, BillType::PurchaseReturn, BillType::Sale,
                                          BillType::CustomerReturn};
    return books;
}

const QList<BillType> &searchBooks()
{
    // The same four types as treeBooks in a different order: purchases and sales come before their
    // returns.
    static const QList<BillType> books = {BillType::Purchase, BillType::Sale, BillType::PurchaseReturn,
                                          BillType::CustomerReturn};
    return books;
}

QString bookText(BillType type)
{
    switch (type) {
    case BillType::Purchase: return QStringLiteral("进货明细");
    case BillType::PurchaseReturn: return QStringLiteral("进货退货");
    case BillType::Sale: return QStringLiteral("销售明细");
    // CustomerReturn breaks out to the final return, which also catches any value outside the
    // listed cases.
    case BillType::CustomerReturn: break;
    }
    return QStringLiteral("销售退货");
}

std::optional<BillType> bookOfText(const QString &text)
{
    // Compares against the texts bookText gives, so bookOfText(bookText(t)) is t for each tree
    // book; any other text gives nothing.
    for (BillType type : treeBooks())
        if (bookText(type) == text)
            return type;
    return std::nullopt;
}

bool tradesWithSupplier(BillType type)
{
    return type == BillType::Purchase || type == BillType::PurchaseReturn;
}

bool isReturn(BillType type)
{
    return type == BillType::PurchaseReturn || type == BillType::CustomerReturn;
}

BillType returnedType(BillType type)
{
    switch (type) {
    case BillType::PurchaseReturn: return BillType::Purchase;
    case BillType::CustomerReturn: return BillType::Sale;
    case BillType::Purchase:
    case BillType::Sale: break;
    }
    // Purchase and Sale map to themselves.
    return type;
}

QString partnerHeader(BillType type)
{
    return tradesWithSupplier(type) ? QStringLiteral("供货商") : QStringLiteral("客户名称");
}

BillKind kindOfType(BillType type)
{
    switch (type) {
    case BillType::Purchase: return PurchaseKind;
    case BillType::Sale: return SaleKind;
    case BillType::PurchaseReturn: return PurchaseReturnKind;
    case BillType::CustomerReturn: break;
    }
    return CustomerReturnKind;
}

BillType typeOfKind(BillKind kind)
{
    return billKindInfo(kind).type;
}

const BillKindInfo &billKindInfo(BillKind kind)
{
    static const BillKindInfo kinds[] = {
        {PurchaseKind, BillType::Purchase, QStringLiteral("供货商："), QStringLiteral("进货登记"),
         QStringLiteral("进货帐单登记修改")},
        {SaleKind, BillType::Sale, QStringLiteral("客户："), QStringLiteral("销售登记"),
         QStringLiteral("销售帐单登记修改")},
        {PurchaseReturnKind, BillType::PurchaseReturn, QStringLiteral("供货商："), QStringLiteral("进货-退货登记"),
         QStringLiteral("进货退货帐单修改")},
        {CustomerReturnKind, BillType::CustomerReturn, QStringLiteral("客户："), QStringLiteral("销售-退货登记"),
         QStringLiteral("销售退货帐单修改")},
    };
    const int index = int(kind);
    // The table is indexed by int(kind); a value outside 0 to 3 falls back to the first entry.
    return kinds[index >= 0 && index < 4 ? index : 0];
}

} // namespace Books
