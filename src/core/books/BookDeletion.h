#pragma once

#include "books/BillTypes.h"
#include "data/StoredRow.h"

#include <QString>

class Database;

// Soft deletes from the account book browser. A purchase or sale number
// names the bill and the returns recorded against it, so deleting it from
// the purchase or sales book takes the returns along; the two return books
// delete return bills only.
namespace Books {

enum class DeletionScope {
    Book,   // every live bill of the book
    Number, // the live bills of the book that carry the number
    Line,   // one line
};

struct BookDeletion
{
    DeletionScope scope = DeletionScope::Line;
    BillType book = BillType::Purchase;
    QString serial; // Number
    LoadedRow line; // Line: the line as it was shown
};

struct DeletionCount
{
    qint64 bills = 0;
    qint64 lines = 0; // live lines of those bills, or the one line
};

// What the deletion would mark now, for the question asked first.
DeletionCount countToDelete(Database &db, const BookDeletion &deletion);

// Marks the bills and their lines (or the one line) deleted, with the log
// row, in one transaction; returns what it marked. Bills and lines log
// "删除帐单中的单号" (nothing when nothing was left to mark), a line
// "删除帐单中的明细". A line changed or deleted by another client since it
// was shown throws StaleRowError and stays.
DeletionCount markDeleted(Database &db, const BookDeletion &deletion);

} // namespace Books
