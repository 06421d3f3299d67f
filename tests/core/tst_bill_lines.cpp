/*
 * Tests for entering, pricing, listing, choosing, saving and deleting bill lines, run with Qt
 * Test. Each `_data` slot fills a table of rows that its same-named test reads back through
 * `QFETCH`. Most tests open a fresh scratch database, build a `Trade`, add bills and lines through
 * the fixture helpers, then compare what the listing functions read back. `staleOrGoneRefused`
 * opens a second connection on the same database to act between one dialog's read and its write.
 * `initTestCase` sets the current user once, before any test runs.
 */
#include "BooksFixture.h"
#include "ScratchDatabase.h"
#include "books/AccountBooks.h"
#include "books/BillLines.h"
#include "books/BookDeletion.h"
#include "books/BookTexts.h"
#include "books/LineEdits.h"
#include "books/LineEntry.h"
#include "books/ProductChooser.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "masterdata/Catalogue.h"

#include <QTest>

using namespace Books;
using namespace BooksFixture;

namespace {

// Date and time given to every bill `Trade` adds, milliseconds included.
const QDateTime At(QDate(2024, 5, 6), QTime(23, 33, 7, 700));

// A supplier, a customer, a clerk and two specifications.
struct Trade
{
    // Ids returned by the fixture helpers; they stay zero until the constructor fills them.
    qint64 clerk = 0, supplier = 0, customer = 0;
    qint64 juice = 0, tea = 0;

    // Both specifications share their first level, so searches and listings see two choices under
    // one top level.
    explicit Trade(Database &db)
    {
        clerk = addEmployee(db, QStringLiteral("张三"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        juice = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        tea = addSpec(db, QStringLiteral("饮料"), QStringLiteral("茶"), QStringLiteral("绿茶"), QStringLiteral("500ml"));
    }

    // The partner is the supplier when `tradesWithSupplier(type)` holds, else the customer. A
    // nonzero `exist`, as `linesShowProductAndPartner` uses it, gives a bill whose lines no
    // listing shows.
    qint64 bill(Database &db, BillType type, const QString &serial, int exist = 0) const
    {
        return addBill(db, type, serial, tradesWithSupplier(type) ? supplier : customer, clerk, At, exist);
    }
};

// Builds `LineValues` directly, without `checkLineEntry`, so save tests can pass values that entry
// checks would never produce.
LineValues values(qint64 spec, const char *price, qint64 quantity, double agio)
{
    return {spec, yuan(price), quantity, agio};
}

// Keeps the list's order, so comparing against an expected list also checks the order lines are
// read in.
QList<qint64> lineIds(const LineList &list)
{
    QList<qint64> ids;
    for (const BillLine &line : list.lines)
        ids << line.row.id;
    return ids;
}

} // namespace

// Each private slot is one test; a slot ending in `_data` supplies the rows for the test of the
// same name.
class TestBillLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void entriesChecked_data();
    void entriesChecked();
    void amountsToTheCent_data();
    void amountsToTheCent();
    void subtotalRoundsOnce();
    void linesShowProductAndPartner();
    void specificationLeftTheCatalogue_data();
    void specificationLeftTheCatalogue();
    void chooserFindsBySpecificationAndNarrows();
    void returnDialogShowsBothGrids();
    void lineAddedAndChangedWithItsLog();
    void staleOrGoneRefused_data();
    void staleOrGoneRefused();
    void specificationNoLongerOffered();
    void pickDecidesWhatIsWritten_data();
    void pickDecidesWhatIsWritten();
    void lineDeletedWithItsLog();
};

// Runs once before all tests, and the user id it sets stays for every test after it.
void TestBillLines::initTestCase()
{
    globals().currentUserId = QStringLiteral("1");
}

// The stored columns are read only when `problem` is empty; refused rows fill them with blanks.
void TestBillLines::entriesChecked_data()
{
    QTest::addColumn<qint64>("spec");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("agio");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("storedPrice"); // plain, four decimals
    QTest::addColumn<qint64>("storedQuantity");
    QTest::addColumn<double>("storedAgio");

    const QString badPrice = QStringLiteral("价格应是一个金额，如 12.5，最多四位小数");
    const QString badQuantity = QStringLiteral("数量应是一个整数，如 4");
    const QString badAgio = QStringLiteral("折扣应是一个数，如 8 或 9.5，最多三位小数");
    // Every refused row uses this lambda, so only the accepted rows below need stored values.
    const auto row = [](const char *name, qint64 spec, const char *price, const char *quantity, const char *agio,
                        const QString &problem) {
        QTest::newRow(name) << spec << QString::fromUtf8(price) << QString::fromUtf8(quantity) << QString::fromUtf8(agio)
                            << problem << QString() << qint64(0) << 0.0;
    };
    row("nothing", 0, "", "", "", QStringLiteral("请选择对应的产品名称"));
    row("no product", 0, "12.5", "4", "8", QStringLiteral("请选择对应的产品名称"));
    // With a specification chosen, the first empty entry decides the message.
    row("no price", 1, "", "", "", QStringLiteral("请输入具体价格"));
    row("no quantity", 1, "12.5", "", "8", QStringLiteral("请输入具体数量"));
    // A lone blank counts as empty, so entries are trimmed before the emptiness check.
    row("no discount", 1, "12.5", "4", " ", QStringLiteral("请输入具体折扣，（1-10）"));
    // "abc" is not a price, yet the message is about the empty quantity: every emptiness check
    // runs before any format check.
    row("empty entries before bad ones", 1, "abc", "", "8", QStringLiteral("请输入具体数量"));
    row("price with two points", 1, "12.5.1", "4", "8", badPrice);
    row("price with letters", 1, "12a", "4", "8", badPrice);
    row("price of five decimals", 1, "1.23456", "4", "8", badPrice);
    row("price with a separator", 1, "1,234.5", "4", "8", badPrice);
    row("quantity with a point", 1, "12.5", "4.0", "8", badQuantity);
    // 3000000000 is above 2147483647, the largest 32-bit signed value, so it is refused even
    // though the stored quantity is a `qint64`.
    row("quantity past the column", 1, "12.5", "3000000000", "8", badQuantity);
    row("discount with an exponent", 1, "12.5", "4", "1e1", badAgio);
    row("discount of four decimals", 1, "12.5", "4", "9.1234", badAgio);
    // Each entry passes on its own, including a quantity of exactly 2147483647; only their product
    // is refused.
    row("amount past the range", 1, "999999999999", "2147483647", "999999",
        QStringLiteral("金额超出可以计算的范围，请检查价格、数量和折扣"));

    // The price is kept with four decimals, so 12.5 reads back as "12.5000".
    QTest::newRow("main keyboard's point") << qint64(1) << QStringLiteral("12.5") << QStringLiteral("4")
                                            << QStringLiteral("9.5") << QString() << QStringLiteral("12.5000")
                                            << qint64(4) << 9.5;
    // Blanks around entries are trimmed and a leading point reads as 0.5; a discount of three
    // decimals is accepted.
    QTest::newRow("point first, blanks around") << qint64(2) << QStringLiteral(" .5 ") << QStringLiteral(" 10 ")
                                                 << QStringLiteral("8.125") << QString() << QStringLiteral("0.5000")
                                                 << qint64(10) << 8.125;
    // A discount of 12 is accepted, and so is a four-decimal price.
    QTest::newRow("discount not limited to ten") << qint64(1) << QStringLiteral("3.1416") << QStringLiteral("1")
                                                  << QStringLiteral("12") << QString() << QStringLiteral("3.1416")
                                                  << qint64(1) << 12.0;
}

// On a refused row the test stops after the message, since the values carry nothing to check.
void TestBillLines::entriesChecked()
{
    QFETCH(qint64, spec);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, agio);
    QFETCH(QString, problem);
    QFETCH(QString, storedPrice);
    QFETCH(qint64, storedQuantity);
    QFETCH(double, storedAgio);
    const LineCheck check = checkLineEntry({spec, price, quantity, agio});
    QCOMPARE(check.problem, problem);
    if (!problem.isEmpty())
        return;
    QCOMPARE(check.values.specId, spec);
    QCOMPARE(check.values.price.toPlainText(4), storedPrice);
    QCOMPARE(check.values.quantity, storedQuantity);
    QCOMPARE(check.values.agio, storedAgio);
}

// A discount is in tenths: 12.5 × 4 at 8 gives 50 × 0.8 = 40, shown "￥040.00". The whole part is
// padded to three digits, thousands get a comma, and cents round half up: 19.99 × 3 × 0.85 =
// 50.9745 → 50.97, 0.125 → 0.13, 0.1 × 3 × 0.95 = 0.285 → 0.29.
void TestBillLines::amountsToTheCent_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("agio");
    QTest::addColumn<QString>("shown");
    QTest::newRow("12.5 x 4 at 8") << QStringLiteral("12.5") << QStringLiteral("4") << QStringLiteral("8") << QStringLiteral("￥040.00");
    QTest::newRow("12.5 x 4 at full price") << QStringLiteral("12.5") << QStringLiteral("4") << QStringLiteral("10") << QStringLiteral("￥050.00");
    QTest::newRow("thousands") << QStringLiteral("1000.5") << QStringLiteral("1") << QStringLiteral("10") << QStringLiteral("￥1,000.50");
    QTest::newRow("19.99 x 3 at 8.5") << QStringLiteral("19.99") << QStringLiteral("3") << QStringLiteral("8.5") << QStringLiteral("￥050.97");
    QTest::newRow("half a cent rounds up") << QStringLiteral("0.125") << QStringLiteral("1") << QStringLiteral("10") << QStringLiteral("￥000.13");
    QTest::newRow("0.1 x 3 at 9.5") << QStringLiteral("0.1") << QStringLiteral("3") << QStringLiteral("9.5") << QStringLiteral("￥000.29");
}

// Through the dialog's path: entries checked, the line saved, read back by
// both views; the line amount (computed here) and the bill total (summed by
// the database) agree to the cent on both engines.
void TestBillLines::amountsToTheCent()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, agio);
    QFETCH(QString, shown);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 bill = t.bill(db, BillType::Sale, QStringLiteral("S-1"));
    const LineCheck check = checkLineEntry({t.juice, price, quantity, agio});
    QVERIFY2(check.problem.isEmpty(), qPrintable(check.problem));
    // No loaded row, so this adds a new line to the bill.
    QVERIFY(saveLine(db, bill, std::nullopt, check.values).saved());

    const LineList lines = linesOfNumber(db, QStringLiteral("S-1"), BillType::Sale);
    QCOMPARE(lines.lines.size(), 1);
    QCOMPARE(lines.lines[0].amount.toDisplayText(), shown);
    QCOMPARE(lines.subtotal.toDisplayText(), shown);
    QCOMPARE(lines.lines[0].price, check.values.price);
    // The stored discount reads back as the same text that was typed, "8" staying "8" and "8.5"
    // staying "8.5".
    QCOMPARE(agioText(lines.lines[0].agio), agio);
    const BillList list = listBills(db, BillType::Sale);
    QCOMPARE(list.rows.size(), 1);
    // The listing's bill total must equal the subtotal the line view computes.
    QCOMPARE(list.rows[0].total, lines.subtotal);
    QCOMPARE(list.total.toDisplayText(), shown);
}

// Two lines of 0.125 each, at full price, test where the rounding happens.
void TestBillLines::subtotalRoundsOnce()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 bill = t.bill(db, BillType::Purchase, QStringLiteral("P-1"));
    addLine(db, bill, t.juice, yuan("0.125"), 1, 10);
    addLine(db, bill, t.tea, yuan("0.125"), 1, 10);
    const LineList lines = linesOfNumber(db, QStringLiteral("P-1"), BillType::Purchase);
    // Each line shows ￥000.13, their sum is a quarter.
    QCOMPARE(lines.lines[0].amount.toDisplayText(), QStringLiteral("￥000.13"));
    // 0.125 + 0.125 = 0.25, whereas adding the shown 0.13 twice would give 0.26; the sum is
    // rounded once, after adding.
    QCOMPARE(lines.subtotal.toDisplayText(), QStringLiteral("￥000.25"));
    QCOMPARE(listBills(db, BillType::Purchase).total.toDisplayText(), QStringLiteral("￥000.25"));
}

void TestBillLines::linesShowProductAndPartner()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 bill = t.bill(db, BillType::Purchase, QStringLiteral("P-1"));
    // Same number as the live bill but with `exist` set, so none of its lines should be listed.
    const qint64 gone = t.bill(db, BillType::Purchase, QStringLiteral("P-1"), 1);
    const qint64 empty = t.bill(db, BillType::Purchase, QStringLiteral("P-2"));
    const qint64 first = addLine(db, bill, t.juice, yuan("12.5"), 4, 8);
    // A line with `exist` set, on the live bill; it is left out of the list like the gone bill's
    // line.
    addLine(db, bill, t.tea, yuan("1"), 1, 10, 1);
    addLine(db, gone, t.tea, yuan("1"), 1, 10);
    const qint64 last = addLine(db, bill, t.tea, yuan("3.1416"), 2, 9.5);

    const LineList lines = linesOfNumber(db, QStringLiteral("P-1"), BillType::Purchase);
    // Only the two live lines of the live bill show, in the order they were added.
    QCOMPARE(lineIds(lines), QList<qint64>({first, last}));
    const BillLine &line = lines.lines[0];
    QCOMPARE(line.billId, bill);
    QCOMPARE(line.specId, t.juice);
    QVERIFY(line.inCatalogue);
    // The four specification levels are joined by backslashes.
    QCOMPARE(line.productText(), QStringLiteral("饮料\\果汁\\橙汁\\1L"));
    QCOMPARE(line.entryProductText(), line.productText());
    QCOMPARE(line.partner, QStringLiteral("丁厂"));
    QCOMPARE(line.quantity, 4);
    QCOMPARE(line.price.toDisplayText(), QStringLiteral("￥012.50"));

    // Clicking a line fills the entries with what it stores.
    const LineEntry entry = entryOfLine(lines.lines[1]);
    QCOMPARE(entry.specId, t.tea);
    QCOMPARE(entry.price, QStringLiteral("3.1416"));
    QCOMPARE(entry.quantity, QStringLiteral("2"));
    QCOMPARE(entry.agio, QStringLiteral("9.5"));
    // A stored price reads back with at least two and up to four decimals: 12.5 becomes "12.50",
    // while 3.1416 stays as it is.
    QCOMPARE(entryOfLine(line).price, QStringLiteral("12.50"));
    // Checking the refilled entries gives the same amount the listing showed, so a click followed
    // by a save changes nothing.
    QCOMPARE(checkLineEntry(entry).values.amount(), lines.lines[1].amount);

    QCOMPARE(lineIds(linesOfBill(db, bill)), QList<qint64>({first, last}));
    // A bill without lines, and a number of another type, show nothing.
    const LineList none = linesOfBill(db, empty);
    QVERIFY(none.lines.isEmpty());
    QCOMPARE(none.subtotal.toDisplayText(), QStringLiteral("￥000.00"));
    QVERIFY(linesOfNumber(db, QStringLiteral("P-1"), BillType::PurchaseReturn).lines.isEmpty());
    // With the gone bill left out, the second listed row is the empty bill, which totals zero.
    QCOMPARE(listBills(db, BillType::Purchase).rows[1].total.toDisplayText(), QStringLiteral("￥000.00"));
}

// Two ways a specification leaves the catalogue: its own row is deleted, or the product above it
// is.
void TestBillLines::specificationLeftTheCatalogue_data()
{
    QTest::addColumn<QString>("removed");
    QTest::newRow("specification") << QStringLiteral("DELETE FROM ProductSpec WHERE PSC_ID=:id");
    QTest::newRow("its product") << QStringLiteral("DELETE FROM Products WHERE P_ID=(SELECT P_ID FROM ProductSpec WHERE PSC_ID=:id)");
}

void TestBillLines::specificationLeftTheCatalogue()
{
    QFETCH(QString, removed);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 bill = t.bill(db, BillType::Sale, QStringLiteral("S-1"));
    addLine(db, bill, t.juice, yuan("12.5"), 4, 8);
    Query(db, removed).bind(QStringLiteral(":id"), t.juice).exec();

    const LineList lines = linesOfNumber(db, QStringLiteral("S-1"), BillType::Sale);
    QCOMPARE(lines.lines.size(), 1);
    QVERIFY(!lines.lines[0].inCatalogue);
    // With the specification missing, all four levels are empty, leaving just the three
    // separators.
    QCOMPARE(lines.lines[0].productText(), QStringLiteral("\\\\\\"));
    QCOMPARE(lines.lines[0].entryProductText(), QString());
    // The line is still listed and still counted: 12.5 × 4 at 8 is 40.
    QCOMPARE(lines.subtotal.toDisplayText(), QStringLiteral("￥040.00"));
    // The chooser no longer offers it, so a click on the line chooses nothing.
    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(db);
    QCOMPARE(choices.size(), 1);
    // `choiceOfSpec` answers -1 when no choice holds the specification.
    QCOMPARE(choiceOfSpec(choices, t.juice), -1);
}

// The three choices sit at 0, 1 and 2 in the order juice, tea, cola.
void TestBillLines::chooserFindsBySpecificationAndNarrows()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 cola = addSpec(db, QStringLiteral("Soda"), QStringLiteral("Cola"), QStringLiteral("Coke"), QStringLiteral("330ML"));
    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(db);
    QCOMPARE(choices.size(), 3);
    QCOMPARE(choiceOfSpec(choices, t.tea), 1);
    QCOMPARE(choices[choiceOfSpec(choices, cola)].text(), QStringLiteral("Soda\\Cola\\Coke\\330ML"));
    QCOMPARE(choicesContaining(choices, QStringLiteral("茶")), QList<int>({1}));
    // "ml" matches "500ml" and "330ML", so the search ignores case.
    QCOMPARE(choicesContaining(choices, QStringLiteral("ml")), QList<int>({1, 2}));
    // The search runs over the joined text, separators included.
    QCOMPARE(choicesContaining(choices, QStringLiteral("\\橙汁\\")), QList<int>({0}));
    // An empty search keeps every choice.
    QCOMPARE(choicesContaining(choices, QString()), QList<int>({0, 1, 2}));
    QVERIFY(choicesContaining(choices, QStringLiteral("咖啡")).isEmpty());
}

void TestBillLines::returnDialogShowsBothGrids()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 purchase = t.bill(db, BillType::Purchase, QStringLiteral("P-1"));
    const qint64 firstReturn = t.bill(db, BillType::PurchaseReturn, QStringLiteral("P-1"));
    const qint64 secondReturn = t.bill(db, BillType::PurchaseReturn, QStringLiteral("P-1"));
    const qint64 otherPurchase = t.bill(db, BillType::Purchase, QStringLiteral("P-2"));
    const qint64 bought = addLine(db, purchase, t.juice, yuan("10"), 5, 10);
    const qint64 returnedOnce = addLine(db, firstReturn, t.juice, yuan("10"), 1, 10);
    const qint64 returnedTwice = addLine(db, secondReturn, t.juice, yuan("10"), 2, 10);
    addLine(db, otherPurchase, t.tea, yuan("1"), 1, 10);

    // For a return, the main grid shows the purchase of that number and the returns grid shows the
    // lines of every return of it. Here the returns subtotal is 1 × 10 + 2 × 10 = 30, and the line
    // of P-2 shows in neither grid.
    const BillDialogLines forReturn = linesForBillDialog(db, QStringLiteral("P-1"), BillType::PurchaseReturn);
    QCOMPARE(lineIds(forReturn.main), QList<qint64>({bought}));
    QCOMPARE(lineIds(forReturn.returns), QList<qint64>({returnedOnce, returnedTwice}));
    QCOMPARE(forReturn.returns.subtotal.toDisplayText(), QStringLiteral("￥030.00"));
    const BillDialogLines forPurchase = linesForBillDialog(db, QStringLiteral("P-1"), BillType::Purchase);
    QCOMPARE(lineIds(forPurchase.main), QList<qint64>({bought}));
    // Opened as a purchase, the returns grid stays empty even though returns of P-1 exist.
    QVERIFY(forPurchase.returns.lines.isEmpty());
}

void TestBillLines::lineAddedAndChangedWithItsLog()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 firstReturn = t.bill(db, BillType::CustomerReturn, QStringLiteral("S-1"));
    const qint64 secondReturn = t.bill(db, BillType::CustomerReturn, QStringLiteral("S-1"));

    // A new line starts at version 0 and writes one log row.
    const SavedLine added = saveLine(db, firstReturn, std::nullopt, values(t.juice, "12.5", 4, 8));
    QVERIFY(added.saved());
    QCOMPARE(added.row.version, 0);
    QCOMPARE(logRows(db, QStringLiteral("更新帐单明细信息")), 1);

    // Changed while the second return is entered: the values change, the
    // line stays on the return it belongs to.
    const SavedLine changed = saveLine(db, secondReturn, added.row, values(t.tea, "3", 2, 10));
    QVERIFY(changed.saved());
    QCOMPARE(changed.row.id, added.row.id);
    QCOMPARE(changed.row.version, 1);
    const LineList lines = linesOfBill(db, firstReturn);
    QCOMPARE(lines.lines.size(), 1);
    QCOMPARE(lines.lines[0].specId, t.tea);
    QCOMPARE(lines.lines[0].amount.toDisplayText(), QStringLiteral("￥006.00"));
    QCOMPARE(lines.lines[0].row.version, 1);
    QVERIFY(linesOfBill(db, secondReturn).lines.isEmpty());
    // Adding and changing each logged one row with the saved-line message.
    QCOMPARE(logRows(db, billLineSavedLog()), 2);
    // The dialog goes on from the row it saved.
    QVERIFY(saveLine(db, firstReturn, changed.row, values(t.tea, "3", 3, 10)).saved());
}

void TestBillLines::staleOrGoneRefused_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("line changed") << QStringLiteral("change");
    QTest::newRow("line deleted") << QStringLiteral("delete line");
    QTest::newRow("bill deleted") << QStringLiteral("delete bill");
}

// Another client acts between showing a line and saving or deleting it:
// nothing of this dialog is written over it.
void TestBillLines::staleOrGoneRefused()
{
    QFETCH(QString, meanwhile);
    ScratchDatabase scratch;
    Database mine, theirs;
    scratch.open(mine);
    scratch.open(theirs, false);
    const Trade t(mine);
    const qint64 bill = t.bill(mine, BillType::Purchase, QStringLiteral("P-1"));
    addLine(mine, bill, t.juice, yuan("12.5"), 4, 8);
    // The snapshot this connection's dialog would hold, taken before the other connection acts.
    const BillLine shown = linesOfBill(mine, bill).lines.at(0);
    if (meanwhile == QStringLiteral("change"))
        QVERIFY(saveLine(theirs, bill, shown.row, values(t.juice, "12.5", 9, 8)).saved());
    else if (meanwhile == QStringLiteral("delete line"))
        deleteBillLine(theirs, shown.row);
    else
        markDeleted(theirs, BookDeletion{DeletionScope::Number, BillType::Purchase, QStringLiteral("P-1"), {}});
    const qint64 theirLogs = scalar(mine, QStringLiteral("SELECT COUNT(*) FROM Logs"));

    // Saving over the stale row and deleting it are both refused with `StaleRowError`.
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveLine(mine, bill, shown.row, values(t.tea, "1", 1, 10)));
    QVERIFY_THROWS_EXCEPTION(StaleRowError, deleteBillLine(mine, shown.row));
    Query stored(mine, QStringLiteral("SELECT PSC_ID, AL_EXIST FROM AccoutList WHERE AL_ID=:id"));
    stored.bind(QStringLiteral(":id"), shown.row.id).exec();
    stored.next();
    // Their change kept the juice, so the juice still being stored shows that this side's tea was
    // never written, whatever happened in between.
    QCOMPARE(stored.integer(QStringLiteral("PSC_ID")), t.juice);
    QCOMPARE(scalar(mine, QStringLiteral("SELECT COUNT(*) FROM Logs")), theirLogs);
    if (meanwhile == QStringLiteral("delete bill")) {
        // Nor does a new line go onto the deleted bill.
        QVERIFY_THROWS_EXCEPTION(StaleRowError, saveLine(mine, bill, std::nullopt, values(t.tea, "1", 1, 10)));
        // The count of 1 means no new line was added to the deleted bill.
        QCOMPARE(scalar(mine, QStringLiteral("SELECT COUNT(*) FROM AccoutList")), 1);
    }
}

void TestBillLines::specificationNoLongerOffered()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 bill = t.bill(db, BillType::Sale, QStringLiteral("S-1"));
    const qint64 line = addLine(db, bill, t.tea, yuan("1"), 1, 10);
    // A specification with an empty last level, which the loop expects to be refused like a
    // removed or unknown one.
    const qint64 unnamed = addSpec(db, QStringLiteral("饮料"), QStringLiteral("水"), QStringLiteral("矿泉水"), QString());
    Query(db, QStringLiteral("DELETE FROM ProductSpec WHERE PSC_ID=:id")).bind(QStringLiteral(":id"), t.juice).exec();

    // A removed specification, the unnamed one and an id that was never added.
    for (qint64 spec : {t.juice, unnamed, qint64(9999)}) {
        QCOMPARE(saveLine(db, bill, std::nullopt, values(spec, "1", 1, 10)).problem,
                 QStringLiteral("请选择对应的产品名称"));
        // Version 0 matches the stored line, so the refusal comes from the specification check and
        // not from staleness; here the answer is a message, not an exception.
        QCOMPARE(saveLine(db, bill, LoadedRow{line, 0}, values(spec, "1", 1, 10)).problem,
                 QStringLiteral("请选择对应的产品名称"));
    }
    QCOMPARE(linesOfBill(db, bill).lines.at(0).specId, t.tea);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccoutList")), 1);
    // Refused saves leave no log rows.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);
}

// `changes` says whether `lineToChange` gives a row; `deleteAnswer` says what `lineToDelete`
// gives.
void TestBillLines::pickDecidesWhatIsWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("grid");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("deletedHere");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("deleteAnswer"); // "delete", "nothing" or the message
    const int none = int(LineGrid::None), main = int(LineGrid::Main), returns = int(LineGrid::Returns);
    const QString pickFirst = QStringLiteral("请指定相应的记录再删除");
    QTest::newRow("sale, nothing picked") << 3 << none << false << false << false << pickFirst;
    QTest::newRow("sale, line picked") << 3 << main << true << false << true << QStringLiteral("delete");
    // After 确定 the grid is None while a line stays picked; for this row it can still be deleted
    // but not changed.
    QTest::newRow("sale, after 确定") << 3 << none << true << false << false << QStringLiteral("delete");
    // A line already deleted in this dialog is neither changed nor deleted.
    QTest::newRow("sale, deleted here") << 1 << main << true << true << false << QStringLiteral("nothing");
    QTest::newRow("return, nothing picked") << 4 << none << false << false << false << pickFirst;
    QTest::newRow("return, return line") << 4 << returns << true << false << true << QStringLiteral("delete");
    // On a return, a line in the main grid is shown only: it can be neither changed nor deleted.
    QTest::newRow("return, line of the sale") << 4 << main << true << false << false << QStringLiteral("nothing");
    QTest::newRow("return, after 确定") << 2 << none << true << false << false << QStringLiteral("nothing");
}

// Works without a database: the pick holds a made-up line with id 42 and version 3, and the test
// checks that both are carried into the answers.
void TestBillLines::pickDecidesWhatIsWritten()
{
    QFETCH(int, type);
    QFETCH(int, grid);
    QFETCH(bool, picked);
    QFETCH(bool, deletedHere);
    QFETCH(bool, changes);
    QFETCH(QString, deleteAnswer);
    BillLine line;
    line.row = {42, 3};
    LinePick pick;
    pick.grid = LineGrid(grid);
    if (picked)
        pick.line = line;
    pick.deletedHere = deletedHere;

    const std::optional<LoadedRow> changed = lineToChange(BillType(type), pick);
    QCOMPARE(changed.has_value(), changes);
    if (changed)
        QCOMPARE(changed->version, 3);
    const LineDeletion deletion = lineToDelete(BillType(type), pick);
    if (deleteAnswer == QStringLiteral("delete")) {
        QVERIFY(deletion.problem.isEmpty());
        QCOMPARE(deletion.line->id, 42);
    } else if (deleteAnswer == QStringLiteral("nothing")) {
        QVERIFY(deletion.problem.isEmpty());
        QVERIFY(!deletion.line);
    } else {
        QCOMPARE(deletion.problem, deleteAnswer);
        QVERIFY(!deletion.line);
    }
}

// Deleting the first of two lines leaves the tea line, whose 2 × 1 at full price is the new
// subtotal.
void TestBillLines::lineDeletedWithItsLog()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const Trade t(db);
    const qint64 bill = t.bill(db, BillType::Purchase, QStringLiteral("P-1"));
    addLine(db, bill, t.juice, yuan("12.5"), 4, 8);
    addLine(db, bill, t.tea, yuan("2"), 1, 10);
    const LineList before = linesOfBill(db, bill);
    deleteBillLine(db, before.lines[0].row);
    const LineList after = linesOfBill(db, bill);
    QCOMPARE(after.lines.size(), 1);
    QCOMPARE(after.lines[0].specId, t.tea);
    QCOMPARE(after.subtotal.toDisplayText(), QStringLiteral("￥002.00"));
    QCOMPARE(logRows(db, QStringLiteral("删除帐单中的明细")), 1);
    // The same line again: gone since it was shown.
    QVERIFY_THROWS_EXCEPTION(StaleRowError, deleteBillLine(db, before.lines[0].row));
    // The refused delete wrote no log, so the count stays at 1.
    QCOMPARE(logRows(db, billLineDeletedLog()), 1);
}

// Runs the tests without a GUI application. The moc include is needed because the `Q_OBJECT` class
// is declared in this `.cpp` file.
QTEST_GUILESS_MAIN(TestBillLines)
#include "tst_bill_lines.moc"
