#pragma once

#include "books/AccountBooks.h"
#include "books/BillLines.h"
#include "books/BillTypes.h"
#include "books/BookDeletion.h"
#include "data/StoredRow.h"

#include <QString>

#include <optional>

// The account book browser's own selection. A grid row picks either a bill
// (of a bill list or a search) or a line (of a lines view), and the pick
// says which: a bill number is never taken for a line's key, and no key
// left by another window acts here.
namespace Books {

class BookPick
{
public:
    enum class Kind { None, Bill, Line };

    static BookPick none() { return {}; }
    static BookPick bill(BillType book, qint64 billId, const QString &serial);
    static BookPick line(BillType book, const BillLine &line);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    BillType book() const { return m_book; }
    // The picked bill, or the bill of the picked line.
    qint64 billId() const { return m_billId; }
    // The picked bill's number (a bill pick only).
    const QString &serial() const { return m_serial; }
    // The picked line as it was shown (a line pick only).
    const LoadedRow &lineRow() const { return m_line; }

private:
    Kind m_kind = Kind::None;
    BillType m_book = BillType::Purchase;
    qint64 m_billId = 0;
    QString m_serial;
    LoadedRow m_line;
};

// The tree's selected node: a book node, or a bill node under it.
struct TreePick
{
    BillType book = BillType::Purchase;
    std::optional<BillNode> bill;
};

// What 编辑 (and a double click) opens: the bill picked, or the bill of the
// line picked, with the kind of its book. Nothing without a pick.
struct BillEditTarget
{
    BillKind kind = PurchaseKind;
    qint64 billId = 0;
};

std::optional<BillEditTarget> editTargetFor(const BookPick &pick);

// What 删除 deletes. Without a tree node, nothing. A picked line: that line.
// A picked bill: its number in the book it was listed in. No pick: a bill
// node's number in its book, or a book node's whole book.
std::optional<BookDeletion> deletionFor(const std::optional<TreePick> &node, const BookPick &pick);

} // namespace Books
