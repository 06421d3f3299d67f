/*
 * Reads the account book browser's data from Orders and AccoutList. loadBookTree builds the
 * four-book tree with each book's live bill numbers. listBills fetches one book's bills with their
 * line totals, handler and partner, optionally narrowed by a BillSearch. billNumbersOfType
 * supplies the search's number choices. Each function runs a single statement on the Database it
 * is given and keeps no state between calls.
 */
#include "books/AccountBooks.h"

#include "data/Database.h"
#include "data/Query.h"

#include <QHash>

namespace Books {

QList<BookNode> loadBookTree(Database &db)
{
    QList<BookNode> books;
    // position maps a type code to its book's index in books, so each fetched row goes straight to
    // its book; a code with no book gives -1 and the row is skipped.
    QHash<int, int> position;
    for (BillType type : treeBooks()) {
        position.insert(typeCode(type), int(books.size()));
        books.append({type, {}});
    }
    // ORDER BY S_O_TYPE, S_O_ID keeps each book's bills in key order as they are appended.
    Query q(db, QStringLiteral("SELECT S_O_ID, S_O_SERIAL, S_O_TYPE FROM Orders "
                               "WHERE S_O_EXIST=0 AND S_O_TYPE IN (1, 2, 3, 4) ORDER BY S_O_TYPE, S_O_ID"));
    q.exec();
    while (q.next()) {
        const int book = position.value(int(q.integer(QStringLiteral("S_O_TYPE"))), -1);
        if (book >= 0)
            books[book].bills.append({q.integer(QStringLiteral("S_O_ID")), q.text(QStringLiteral("S_O_SERIAL"))});
    }
    return books;
}

QDateTime searchFromStart()
{
    return QDateTime(QDate(2003, 1, 1), QTime(22, 41, 36));
}

BillList listBills(Database &db, BillType book, const std::optional<BillSearch> &search)
{
    // Each bill's live lines are summed through the lines' index on the
    // bill, in the same statement: the work grows with the bills listed, not
    // with all the lines of the books (a year's search reads that year's
    // lines only). Without live lines the sum is 0.
    const QString partner = tradesWithSupplier(book)
        ? QStringLiteral("M.M_NAME AS PARTNER FROM Orders O LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID ")
        : QStringLiteral("C.C_NAME AS PARTNER FROM Orders O LEFT JOIN Customers C ON C.C_ID=O.S_O_C_ID ");
    // The total comes from the dialect's sum expression over the bill's live lines. The partner
    // name comes from suppliers or customers depending on the book. Because these are LEFT JOINs,
    // a bill whose partner or handler has no row is still listed.
    QString sql = QStringLiteral("SELECT O.S_O_ID, O.S_O_SERIAL, O.S_O_DATE, E.E_NAME, "
                                 "(SELECT %1 FROM AccoutList A WHERE A.AL_O_ID=O.S_O_ID AND A.AL_EXIST=0) AS TOTAL, ")
                      .arg(db.dialect().lineAmountSum(QStringLiteral("A")))
        + partner
        + QStringLiteral("LEFT JOIN Employees E ON E.E_ID=O.S_O_E_ID "
                         "WHERE O.S_O_EXIST=0 AND O.S_O_TYPE=:type");
    if (search) {
        sql += QStringLiteral(" AND O.S_O_DATE BETWEEN :from AND :to");
        if (search->handlerId != 0)
            sql += QStringLiteral(" AND O.S_O_E_ID=:handler");
        if (!search->serial.isEmpty())
            sql += QStringLiteral(" AND O.S_O_SERIAL=:serial");
    }
    sql += QStringLiteral(" ORDER BY O.S_O_ID");
    Query q(db, sql);
    q.bind(QStringLiteral(":type"), typeCode(book));
    // The binds repeat the tests that added the clauses, so each placeholder in the statement gets
    // a value; a change to one side needs the same change to the other.
    if (search) {
        q.bind(QStringLiteral(":from"), search->from).bind(QStringLiteral(":to"), search->to);
        if (search->handlerId != 0)
            q.bind(QStringLiteral(":handler"), search->handlerId);
        if (!search->serial.isEmpty())
            q.bind(QStringLiteral(":serial"), search->serial);
    }
    q.exec();
    BillList list;
    while (q.next()) {
        BillListRow row;
        row.id = q.integer(QStringLiteral("S_O_ID"));
        row.serial = q.text(QStringLiteral("S_O_SERIAL"));
        row.handler = q.text(QStringLiteral("E_NAME"));
        row.total = q.lineAmountSum(QStringLiteral("TOTAL"));
        row.date = q.dateTime(QStringLiteral("S_O_DATE"));
        row.partner = q.text(QStringLiteral("PARTNER"));
        // The list total sums the row totals actually read, so under a search it matches only the
        // rows shown.
        list.total += row.total;
        list.rows.append(row);
    }
    return list;
}

QStringList billNumbersOfType(Database &db, BillType book)
{
    // Grouping by number with MIN(S_O_ID) gives each number once, ordered by its first live bill:
    // bills 5 "A", 7 "B" and 9 "A" yield "A", "B".
    Query q(db, QStringLiteral("SELECT S_O_SERIAL, MIN(S_O_ID) AS FIRST_ID FROM Orders "
                               "WHERE S_O_EXIST=0 AND S_O_TYPE=:type GROUP BY S_O_SERIAL ORDER BY FIRST_ID"));
    q.bind(QStringLiteral(":type"), typeCode(book)).exec();
    QStringList numbers;
    while (q.next())
        numbers << q.text(QStringLiteral("S_O_SERIAL"));
    return numbers;
}

} // namespace Books
