/*
 * Tests the account books against a scratch database seeded by the Company fixture: the tree of
 * four books, bill lists with their totals, search by dates, handler and number, soft deletion of
 * a book, a number or a line, and how a tree node and a pick become a deletion or an edit target.
 * Most tests build the same six bills so totals can be worked by hand, and reading is checked
 * through loadBookTree, listBills and linesOfNumber after any marking. Deletion is always counted
 * first with countToDelete and then done with markDeleted, and both must agree.
 */
#include "BooksFixture.h"
#include "ScratchDatabase.h"
#include "books/AccountBooks.h"
#include "books/BillLines.h"
#include "books/BookDeletion.h"
#include "books/BookPick.h"
#include "books/BookTexts.h"
#include "data/Globals.h"
#include "data/Query.h"

#include <QTest>

using namespace Books;
using namespace BooksFixture;

namespace {

// Three following days; every fixture bill falls on one of them at BillTime.
const QDate First(2024, 1, 10), Second(2024, 1, 11), Third(2024, 1, 12);
// The 700 milliseconds let the search rows test a bound set at exactly a bill's time, down to the
// millisecond.
const QTime BillTime(23, 33, 7, 700);

QStringList serials(const BillList &list)
{
    QStringList s;
    for (const BillListRow &row : list.rows)
        s << row.serial;
    return s;
}

QStringList serials(const BookNode &book)
{
    QStringList s;
    for (const BillNode &bill : book.bills)
        s << bill.serial;
    return s;
}

// Live bills as "type:number", lowest key first.
QStringList liveBills(Database &db)
{
    // Only rows with S_O_EXIST=0 count as live; ordering by key gives the insert order of the
    // Company constructor.
    Query q(db, QStringLiteral("SELECT S_O_TYPE, S_O_SERIAL FROM Orders WHERE S_O_EXIST=0 ORDER BY S_O_ID"));
    q.exec();
    QStringList bills;
    while (q.next())
        bills << QStringLiteral("%1:%2").arg(q.integer(QStringLiteral("S_O_TYPE"))).arg(q.text(QStringLiteral("S_O_SERIAL")));
    return bills;
}

// A clerk and a boss, a supplier and a customer, one specification, and a
// trade of purchases and sales with their returns:
//   purchase P-1 (2 lines), its returns (1 line; 1 live line and 1 deleted),
//   purchase P-2 (1 line), sale S-1 (1 line) and its return (1 line).
struct Company
{
    // Keys of the inserted rows, kept so tests can compare them with what the books return.
    qint64 clerk = 0, boss = 0, supplier = 0, customer = 0, spec = 0;
    qint64 purchase = 0, firstReturn = 0, secondReturn = 0, otherPurchase = 0, sale = 0, saleReturn = 0;

    // Agio is in tenths, so a line is worth price × quantity × agio / 10: P-1 gives 12.5 × 4 × 0.8
    // = 40 plus 1000.5 = 1040.5, P-2 gives 6, each return 10, the sale 40 and its return 20.
    explicit Company(Database &db)
    {
        clerk = addEmployee(db, QStringLiteral("张三"));
        boss = addEmployee(db, QStringLiteral("李四"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        spec = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        purchase = addBill(db, BillType::Purchase, QStringLiteral("P-1"), supplier, clerk, QDateTime(First, BillTime));
        firstReturn = addBill(db, BillType::PurchaseReturn, QStringLiteral("P-1"), supplier, clerk, QDateTime(Second, BillTime));
        secondReturn = addBill(db, BillType::PurchaseReturn, QStringLiteral("P-1"), supplier, boss, QDateTime(Third, BillTime));
        otherPurchase = addBill(db, BillType::Purchase, QStringLiteral("P-2"), supplier, boss, QDateTime(Second, BillTime));
        sale = addBill(db, BillType::Sale, QStringLiteral("S-1"), customer, clerk, QDateTime(Second, BillTime));
        saleReturn = addBill(db, BillType::CustomerReturn, QStringLiteral("S-1"), customer, clerk, QDateTime(Third, BillTime));
        addLine(db, purchase, spec, yuan("12.5"), 4, 8);
        addLine(db, purchase, spec, yuan("1000.5"), 1, 10);
        addLine(db, firstReturn, spec, yuan("12.5"), 1, 8);
        addLine(db, secondReturn, spec, yuan("12.5"), 1, 8);
        // Marked deleted, so the second return still totals 10; with this line counted it would be
        // 109.
        addLine(db, secondReturn, spec, yuan("99"), 1, 10, 1);
        addLine(db, otherPurchase, spec, yuan("2"), 3, 10);
        addLine(db, sale, spec, yuan("20"), 2, 10);
        addLine(db, saleReturn, spec, yuan("20"), 1, 10);
    }
};

} // namespace

class TestAccountBooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void treeHoldsTheLiveBillsOfEachBook();
    void billListWithTotals();
    void bookWithoutBills();
    void searchByDateRangeHandlerAndNumber_data();
    void searchByDateRangeHandlerAndNumber();
    void searchOffersEachNumberOnce();
    void deletionMarksBillsWithTheirLines_data();
    void deletionMarksBillsWithTheirLines();
    void oneLineDeleted();
    void picksNeverMixBillsAndLines();
};

void TestAccountBooks::initTestCase()
{
    // Every test runs with a current user id of 1 in the globals.
    globals().currentUserId = QStringLiteral("1");
}

void TestAccountBooks::treeHoldsTheLiveBillsOfEachBook()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    // A deleted bill that the tree must leave out.
    addBill(db, BillType::Sale, QStringLiteral("S-gone"), c.customer, c.clerk, QDateTime(First, BillTime), 1);

    const QList<BookNode> tree = loadBookTree(db);
    // Four books, in this fixed order, each listing its live bills in key order.
    QCOMPARE(tree.size(), 4);
    QStringList books;
    for (const BookNode &book : tree)
        books << bookText(book.type);
    QCOMPARE(books, QStringList({QStringLiteral("进货明细"), QStringLiteral("进货退货"), QStringLiteral("销售明细"),
                                 QStringLiteral("销售退货")}));
    QCOMPARE(serials(tree[0]), QStringList({QStringLiteral("P-1"), QStringLiteral("P-2")}));
    QCOMPARE(serials(tree[1]), QStringList({QStringLiteral("P-1"), QStringLiteral("P-1")}));
    // The two returns share the serial P-1, so the key tells them apart: the later-added one comes
    // second.
    QCOMPARE(tree[1].bills[1].id, c.secondReturn);
    QCOMPARE(serials(tree[2]), QStringList({QStringLiteral("S-1")}));
    QCOMPARE(serials(tree[3]), QStringList({QStringLiteral("S-1")}));
    QCOMPARE(bookOfText(QStringLiteral("销售退货")), BillType::CustomerReturn);
    // A text that is not one of the books maps to no book at all.
    QVERIFY(!bookOfText(QStringLiteral("帐簿")));
}

void TestAccountBooks::billListWithTotals()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    // A bill with no lines, to check it is still listed with a zero total.
    addBill(db, BillType::Purchase, QStringLiteral("P-3"), c.supplier, c.clerk, QDateTime(Third, BillTime));

    const BillList purchases = listBills(db, BillType::Purchase);
    QCOMPARE(serials(purchases), QStringList({QStringLiteral("P-1"), QStringLiteral("P-2"), QStringLiteral("P-3")}));
    const BillListRow &first = purchases.rows[0];
    QCOMPARE(first.id, c.purchase);
    QCOMPARE(first.handler, QStringLiteral("张三"));
    QCOMPARE(first.partner, QStringLiteral("丁厂"));
    QCOMPARE(first.date, QDateTime(First, BillTime));
    QCOMPARE(first.total.toDisplayText(), QStringLiteral("￥1,040.50"));
    // The money text pads the integer part to three digits, so 6 yuan shows as ￥006.00.
    QCOMPARE(purchases.rows[1].total.toDisplayText(), QStringLiteral("￥006.00"));
    // A bill without lines totals nothing, and is listed all the same.
    QCOMPARE(purchases.rows[2].total.toDisplayText(), QStringLiteral("￥000.00"));
    // The list total is the sum of its rows: 1040.50 + 6.00 + 0 = 1046.50.
    QCOMPARE(purchases.total.toDisplayText(), QStringLiteral("￥1,046.50"));

    // A deleted line counts for nothing; each return is a row of its own.
    const BillList returns = listBills(db, BillType::PurchaseReturn);
    QCOMPARE(returns.rows.size(), 2);
    QCOMPARE(returns.rows[1].total.toDisplayText(), QStringLiteral("￥010.00"));
    QCOMPARE(returns.rows[1].handler, QStringLiteral("李四"));
    QCOMPARE(returns.total.toDisplayText(), QStringLiteral("￥020.00"));
    QCOMPARE(listBills(db, BillType::Sale).rows[0].partner, QStringLiteral("甲公司"));

    QCOMPARE(billListTotalCaption(), QStringLiteral("合计金额："));
    QCOMPARE(linesSubtotalCaption(), QStringLiteral("小计金额："));
    QCOMPARE(billListTitles(BillType::Purchase), QStringList({QStringLiteral("单据编号"), QStringLiteral("经手人"),
                                                              QStringLiteral("合计金额"), QStringLiteral("开出时间"),
                                                              QStringLiteral("供货商")}));
    QCOMPARE(lineTitles(BillType::CustomerReturn).last(), QStringLiteral("客户名称"));
    QCOMPARE(lineTitles(BillType::Sale).size(), 7);
}

void TestAccountBooks::bookWithoutBills()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    // Deleting the whole sale book also leaves the customer-return book empty, so the return S-1
    // goes along with the sale.
    markDeleted(db, BookDeletion{DeletionScope::Book, BillType::Sale, {}, {}});
    QVERIFY(loadBookTree(db)[3].bills.isEmpty());
    const BillList none = listBills(db, BillType::CustomerReturn);
    QVERIFY(none.rows.isEmpty());
    QCOMPARE(none.total.toDisplayText(), QStringLiteral("￥000.00"));
    // No live lines remain for S-1 once its bills are marked deleted.
    QVERIFY(linesOfNumber(db, QStringLiteral("S-1"), BillType::Sale).lines.isEmpty());
}

void TestAccountBooks::searchByDateRangeHandlerAndNumber_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<bool>("byBoss");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("found"); // purchase-return book: the bills' dates
    // Equal to searchFromStart(), the default From bound checked in searchOffersEachNumberOnce.
    const QDateTime start = QDateTime(QDate(2003, 1, 1), QTime(22, 41, 36));
    const QString second = QStringLiteral("2024-01-11"), third = QStringLiteral("2024-01-12");
    QTest::newRow("the whole range") << start << QDateTime(Third, QTime(23, 59)) << false << QString()
                                     << QStringList({second, third});
    QTest::newRow("To at the bill's very time") << start << QDateTime(Third, BillTime) << false << QString()
                                                << QStringList({second, third});
    // 22:00 is before the bill's 23:33:07.700, so the third-day return drops out; a To bound is
    // inclusive only up to that exact time.
    QTest::newRow("To set earlier that day") << start << QDateTime(Third, QTime(22, 0)) << false << QString()
                                             << QStringList({second});
    QTest::newRow("From at the bill's very time") << QDateTime(Third, BillTime) << QDateTime(Third, QTime(23, 59))
                                                  << false << QString() << QStringList({third});
    // 23:40 on the second day is after that day's return at 23:33, so only the third-day one is
    // found.
    QTest::newRow("From after it") << QDateTime(Second, QTime(23, 40)) << QDateTime(Third, QTime(23, 59)) << false
                                   << QString() << QStringList({third});
    // Only the second return has the boss as its handler.
    QTest::newRow("handler") << start << QDateTime(Third, QTime(23, 59)) << true << QString() << QStringList({third});
    QTest::newRow("number") << start << QDateTime(Third, QTime(23, 59)) << false << QStringLiteral("P-1")
                            << QStringList({second, third});
    // P-2 has no return in the fixture, so nothing is found and the total is zero.
    QTest::newRow("another number") << start << QDateTime(Third, QTime(23, 59)) << false << QStringLiteral("P-2")
                                    << QStringList();
}

void TestAccountBooks::searchByDateRangeHandlerAndNumber()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(bool, byBoss);
    QFETCH(QString, serial);
    QFETCH(QStringList, found);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    const BillList result = listBills(db, BillType::PurchaseReturn, BillSearch{from, to, byBoss ? c.boss : 0, serial});
    QStringList dates;
    for (const BillListRow &row : result.rows)
        dates << row.date.date().toString(Qt::ISODate);
    QCOMPARE(dates, found);
    // Each return found totals 10 yuan, so the list total must be 10 × the number found.
    QCOMPARE(result.total, Money::fromYuan(10) * found.size());
}

void TestAccountBooks::searchOffersEachNumberOnce()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    // A live return under P-2 and a deleted one under P-9: the offered numbers include only the
    // first.
    addBill(db, BillType::PurchaseReturn, QStringLiteral("P-2"), c.supplier, c.clerk, QDateTime(Third, BillTime));
    addBill(db, BillType::PurchaseReturn, QStringLiteral("P-9"), c.supplier, c.clerk, QDateTime(Third, BillTime), 1);
    // P-1 is on two returns but offered once; P-9 is left out because its bill is deleted.
    QCOMPARE(billNumbersOfType(db, BillType::PurchaseReturn), QStringList({QStringLiteral("P-1"), QStringLiteral("P-2")}));
    QCOMPARE(billNumbersOfType(db, BillType::Sale), QStringList({QStringLiteral("S-1")}));
    QCOMPARE(searchFromStart(), QDateTime(QDate(2003, 1, 1), QTime(22, 41, 36)));
    QCOMPARE(anyChoiceText(), QStringLiteral("不具体指定"));
    QCOMPARE(searchBooks().at(1), BillType::Sale);
}

void TestAccountBooks::deletionMarksBillsWithTheirLines_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<qint64>("bills");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<QStringList>("left");
    // Scope and book go through the data as ints and are cast back in the test.
    const int number = int(DeletionScope::Number), book = int(DeletionScope::Book);
    QTest::newRow("a purchase number takes its returns along")
        << number << 1 << QStringLiteral("P-1") << qint64(3) << qint64(4)
        << QStringList({QStringLiteral("1:P-2"), QStringLiteral("3:S-1"), QStringLiteral("4:S-1")});
    QTest::newRow("a number in the purchase-return book: returns only")
        << number << 2 << QStringLiteral("P-1") << qint64(2) << qint64(2)
        << QStringList({QStringLiteral("1:P-1"), QStringLiteral("1:P-2"), QStringLiteral("3:S-1"), QStringLiteral("4:S-1")});
    QTest::newRow("a sale number takes its return along")
        << number << 3 << QStringLiteral("s-1") << qint64(2) << qint64(2)
        << QStringList({QStringLiteral("1:P-1"), QStringLiteral("2:P-1"), QStringLiteral("2:P-1"), QStringLiteral("1:P-2")});
    // The purchase book takes its returns along: 4 bills and 2 + 1 + 1 + 1 = 5 live lines.
    QTest::newRow("the whole purchase book") << book << 1 << QString() << qint64(4) << qint64(5)
                                             << QStringList({QStringLiteral("3:S-1"), QStringLiteral("4:S-1")});
    QTest::newRow("the whole customer-return book")
        << book << 4 << QString() << qint64(1) << qint64(1)
        << QStringList({QStringLiteral("1:P-1"), QStringLiteral("2:P-1"), QStringLiteral("2:P-1"), QStringLiteral("1:P-2"),
                        QStringLiteral("3:S-1")});
    // P-1 is no number in the sale book, so nothing is counted, marked or logged.
    QTest::newRow("a number not in that book") << number << 3 << QStringLiteral("P-1") << qint64(0) << qint64(0)
                                               << QStringList({QStringLiteral("1:P-1"), QStringLiteral("2:P-1"),
                                                               QStringLiteral("2:P-1"), QStringLiteral("1:P-2"),
                                                               QStringLiteral("3:S-1"), QStringLiteral("4:S-1")});
}

void TestAccountBooks::deletionMarksBillsWithTheirLines()
{
    QFETCH(int, scope);
    QFETCH(int, book);
    QFETCH(QString, serial);
    QFETCH(qint64, bills);
    QFETCH(qint64, lines);
    QFETCH(QStringList, left);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    // The line part stays empty, since these scopes name no line.
    const BookDeletion deletion{DeletionScope(scope), BillType(book), serial, {}};

    const DeletionCount asked = countToDelete(db, deletion);
    QCOMPARE(asked.bills, bills);
    QCOMPARE(asked.lines, lines);
    const DeletionCount marked = markDeleted(db, deletion);
    QCOMPARE(marked.bills, bills);
    QCOMPARE(marked.lines, lines);
    QCOMPARE(liveBills(db), left);
    // One log row for the whole deletion, however many bills it marks, and none when nothing was
    // marked.
    QCOMPARE(logRows(db, QStringLiteral("删除帐单中的单号")), bills > 0 ? 1 : 0);
    // Soft deletes only, and no live line is left on a deleted bill.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Orders")), 6);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
                                       "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=1")), 0);
    // Marked already: a second go finds nothing and logs nothing.
    QCOMPARE(markDeleted(db, deletion).bills, 0);
    // Counted through billsDeletedLog(), the total must still be the one row from the first
    // marking.
    QCOMPARE(logRows(db, billsDeletedLog()), bills > 0 ? 1 : 0);
}

void TestAccountBooks::oneLineDeleted()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Company c(db);
    // The lines view of purchase P-1; its first line is picked.
    const LineList shown = linesOfNumber(db, QStringLiteral("P-1"), BillType::Purchase);
    // The tree shows the P-1 purchase node; the pick is the first line of its lines view.
    const TreePick node{BillType::Purchase, BillNode{c.purchase, QStringLiteral("P-1")}};
    const std::optional<BookDeletion> deletion = deletionFor(node, BookPick::line(BillType::Purchase, shown.lines[0]));
    QVERIFY(deletion);
    QCOMPARE(deletion->scope, DeletionScope::Line);
    const DeletionCount asked = countToDelete(db, *deletion);
    QCOMPARE(asked.bills, 0);
    QCOMPARE(asked.lines, 1);
    // Only that line is marked; its bill stays live.
    QCOMPARE(markDeleted(db, *deletion).lines, 1);

    const LineList after = linesOfNumber(db, QStringLiteral("P-1"), BillType::Purchase);
    QCOMPARE(after.lines.size(), 1);
    QCOMPARE(after.lines[0].row.id, shown.lines[1].row.id);
    // Removing the first line's 12.5 × 4 × 0.8 = 40 leaves the 1000.50 line as the subtotal.
    QCOMPARE(after.subtotal.toDisplayText(), QStringLiteral("￥1,000.50"));
    QCOMPARE(liveBills(db).size(), 6);
    QCOMPARE(logRows(db, QStringLiteral("删除帐单中的明细")), 1);
    QCOMPARE(logRows(db, billsDeletedLog()), 0);
    QCOMPARE(countToDelete(db, *deletion).lines, 0);
    // Marking the same line again must throw StaleRowError, though counting it just gives 0.
    QVERIFY_THROWS_EXCEPTION(StaleRowError, markDeleted(db, *deletion));
}

// The pick knows what it names: a bill number is never taken for a line's
// key, whatever digits it holds, and without a pick nothing is edited.
void TestAccountBooks::picksNeverMixBillsAndLines()
{
    BillLine line;
    // The line's row holds key 42 and version 2; the version has to reach the deletion unchanged.
    line.row = {42, 2};
    line.billId = 9;
    const TreePick purchaseNode{BillType::Purchase, std::nullopt};
    const TreePick billNode{BillType::Purchase, BillNode{7, QStringLiteral("P-1")}};
    const BookPick linePick = BookPick::line(BillType::Purchase, line);
    // A bill pick whose serial reads like the line key 42, to prove serials are never taken for
    // line keys.
    const BookPick numberLikeBill = BookPick::bill(BillType::Sale, 5, QStringLiteral("42"));

    // With no tree node there is no deletion, even with a pick.
    QVERIFY(!deletionFor(std::nullopt, linePick));
    const struct
    {
        std::optional<TreePick> node;
        BookPick pick;
        DeletionScope scope;
        BillType book;
        QString serial;
        qint64 lineId;
    } cases[] = {
        {billNode, BookPick::none(), DeletionScope::Number, BillType::Purchase, QStringLiteral("P-1"), 0},
        {billNode, linePick, DeletionScope::Line, BillType::Purchase, QString(), 42},
        {billNode, numberLikeBill, DeletionScope::Number, BillType::Sale, QStringLiteral("42"), 0},
        {purchaseNode, BookPick::none(), DeletionScope::Book, BillType::Purchase, QString(), 0},
        {purchaseNode, BookPick::bill(BillType::Purchase, 3, QStringLiteral("P-2")), DeletionScope::Number,
         BillType::Purchase, QStringLiteral("P-2"), 0},
    };
    for (const auto &c : cases) {
        const std::optional<BookDeletion> d = deletionFor(c.node, c.pick);
        QVERIFY(d);
        QCOMPARE(d->scope, c.scope);
        QCOMPARE(d->book, c.book);
        QCOMPARE(d->serial, c.serial);
        QCOMPARE(d->line.id, c.lineId);
        if (c.scope == DeletionScope::Line)
            QCOMPARE(d->line.version, 2);
    }

    // No pick means no edit target; a line pick edits its bill (9), a bill pick the bill itself,
    // with the kind taken from the book.
    QVERIFY(!editTargetFor(BookPick::none()));
    QCOMPARE(editTargetFor(linePick)->billId, 9);
    QCOMPARE(editTargetFor(linePick)->kind, PurchaseKind);
    QCOMPARE(editTargetFor(numberLikeBill)->billId, 5);
    QCOMPARE(editTargetFor(BookPick::bill(BillType::CustomerReturn, 6, QStringLiteral("S-1")))->kind, CustomerReturnKind);
    QCOMPARE(editTargetFor(BookPick::bill(BillType::PurchaseReturn, 6, QStringLiteral("P-1")))->kind, PurchaseReturnKind);
}

// The account books need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAccountBooks)
#include "tst_account_books.moc"
