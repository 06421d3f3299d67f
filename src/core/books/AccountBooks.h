#pragma once

#include "books/BillTypes.h"
#include "data/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// What the account book browser reads: the four books with their bills, the
// bill list of a book with totals, and its search.
namespace Books {

struct BillNode
{
    qint64 id = 0;
    QString serial;
};

struct BookNode
{
    BillType type = BillType::Purchase;
    QList<BillNode> bills; // live bills of the type, lowest key first
};

// The four books in tree order, each with its live bills; one statement.
QList<BookNode> loadBookTree(Database &db);

// The search of the browser's second tab. The range includes both ends and
// compares the bills' dates with the pickers' dates and times of day.
struct BillSearch
{
    QDateTime from;
    QDateTime to;
    qint64 handlerId = 0; // 0: 不具体指定
    QString serial;       // empty: 不具体指定
};

// Where the From picker starts: 1 January 2003, 22:41:36.
QDateTime searchFromStart();

struct BillListRow
{
    qint64 id = 0;
    QString serial;
    QString handler;
    Money total; // the live lines' amounts; 0 without lines
    QDateTime date;
    QString partner;
};

struct BillList
{
    QList<BillListRow> rows; // lowest key first
    Money total;             // "合计金额：" of the rows
};

// The live bills of a book, or those of it the search finds, each with its
// total: one statement, whatever the number of bills and lines.
BillList listBills(Database &db, BillType book, const std::optional<BillSearch> &search = std::nullopt);

// The bill numbers the search offers for a book, each once, in the order of
// their first live bill.
QStringList billNumbersOfType(Database &db, BillType book);

} // namespace Books
