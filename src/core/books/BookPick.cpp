/*
 * Builds BookPick values and turns a pick, together with the tree's selected node, into what
 * editing and deleting act on. A grid pick wins over the tree node; the node decides only when the
 * grid has no pick.
 */
#include "books/BookPick.h"

namespace Books {

BookPick BookPick::bill(BillType book, qint64 billId, const QString &serial)
{
    BookPick pick;
    pick.m_kind = Kind::Bill;
    pick.m_book = book;
    pick.m_billId = billId;
    pick.m_serial = serial;
    return pick;
}

// The line's bill id is kept so that editing a line opens its bill.
BookPick BookPick::line(BillType book, const BillLine &line)
{
    BookPick pick;
    pick.m_kind = Kind::Line;
    pick.m_book = book;
    pick.m_billId = line.billId;
    pick.m_line = line.row;
    return pick;
}

std::optional<BillEditTarget> editTargetFor(const BookPick &pick)
{
    if (pick.isNone())
        return std::nullopt;
    // The kind comes from the book the pick was made in.
    return BillEditTarget{kindOfType(pick.book()), pick.billId()};
}

std::optional<BookDeletion> deletionFor(const std::optional<TreePick> &node, const BookPick &pick)
{
    // Without a tree node nothing is deleted, even with a grid pick.
    if (!node)
        return std::nullopt;
    BookDeletion d;
    switch (pick.kind()) {
    case BookPick::Kind::Line:
        d.scope = DeletionScope::Line;
        d.book = pick.book();
        d.line = pick.lineRow();
        return d;
    case BookPick::Kind::Bill:
        d.scope = DeletionScope::Number;
        d.book = pick.book();
        d.serial = pick.serial();
        return d;
    // No pick falls through to the tree node below.
    case BookPick::Kind::None: break;
    }
    d.book = node->book;
    if (node->bill) {
        d.scope = DeletionScope::Number;
        d.serial = node->bill->serial;
    } else {
        d.scope = DeletionScope::Book;
    }
    return d;
}

} // namespace Books
