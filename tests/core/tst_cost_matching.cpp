/*
 * Checks the sales-profit engine, which values each sale line against purchase lots taken in lot
 * order, and the grid listings built on the same bill tables. writeBills turns a compact bill
 * script into bills and lines in a scratch database whose employee, partners and specifications
 * initTestCase creates once; init empties bills and lines before every test function and data row.
 * listingAndSums compares listed rows, the total and per-number sums with hand-worked figures, and
 * the grid tests check headers, cell layout and stock counts. agreesWithStraightforwardMatcher
 * writes 700 random bills and demands that listSalesProfit and billGrossProfitsOfPeriod match
 * referenceMatch, a direct re-count written in this file.
 */
#include "BooksFixture.h"
#include "ScratchDatabase.h"
#include "analysis/ListingTable.h"
#include "analysis/SalesProfit.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace Analysis;
using namespace BooksFixture;

namespace {

// Bills written as text, one bill per item, items separated by ';':
//   <type> <number> <MM-dd[@HH:mm]> : <line>, <line>...
// a line being <product> <price> <quantity> [discount], the product J (juice),
// T (tea) or - (none). Dates are in 2024, at 10:00 unless given.
struct Shop
{
    // Ids of the fixture rows that writeBills attaches bills and lines to; filled by initTestCase.
    qint64 clerk = 0, supplier = 0, customer = 0;
    qint64 juice = 0, tea = 0;
};

// The part before "@" is month and day in 2024, the part after it the time; for example
// "05-01@23:59" gives 2024-05-01 23:59 and "05-01" gives 2024-05-01 10:00.
QDateTime dayOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('@'));
    const QDate date = QDate::fromString(QStringLiteral("2024-") + parts[0], QStringLiteral("yyyy-MM-dd"));
    const QTime time = parts.size() > 1 ? QTime::fromString(parts[1], QStringLiteral("HH:mm")) : QTime(10, 0);
    return QDateTime(date, time);
}

// Bills are written in script order, so their ids, and their lines' ids, follow that order, which
// the same-day and line-order cases depend on.
void writeBills(Database &db, const Shop &shop, const QString &script)
{
    for (const QString &bill : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = bill.indexOf(QStringLiteral(": "));
        const QStringList head = bill.left(colon).simplified().split(QLatin1Char(' '));
        // The type code must be one Books::typeOfCode knows, since its result is dereferenced
        // without a check.
        const int type = head[0].toInt();
        // Codes 1 and 2 (purchases and purchase returns) belong to the supplier, codes 3 and 4
        // (sales and customer returns) to the customer.
        const qint64 partner = type <= 2 ? shop.supplier : shop.customer;
        const qint64 billId =
            addBill(db, *Books::typeOfCode(type), head[1], partner, shop.clerk, dayOf(head[2]));
        for (const QString &line : bill.mid(colon + 2).split(QLatin1Char(','))) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            // An absent fourth field means 10, no discount; a discount of 8 on a price of 10
            // values the line at 8.00.
            const double agio = f.size() > 3 ? f[3].toDouble() : 10;
            // A "-" line is inserted directly with no specification column, so the matcher has no
            // specification to value it against.
            if (f[0] == QStringLiteral("-")) {
                Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST) "
                                         "VALUES (:bill, :price, :number, :agio, 0)"))
                    .bind(QStringLiteral(":bill"), billId)
                    .bind(QStringLiteral(":price"), yuan(qPrintable(f[1])))
                    .bind(QStringLiteral(":number"), f[2].toLongLong())
                    .bind(QStringLiteral(":agio"), agio)
                    .exec();
                continue;
            }
            addLine(db, billId, f[0] == QStringLiteral("J") ? shop.juice : shop.tea, yuan(qPrintable(f[1])),
                    f[2].toLongLong(), agio);
        }
    }
}

QString plain(Money m)
{
    return m.toPlainText(2);
}

// units lot-price profit returned return-difference
QString rowText(const ProfitRow &row)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(row.units)
        .arg(plain(row.lotPrice), plain(row.profit))
        .arg(row.returnedQuantity)
        .arg(plain(row.returnDifference));
}

// "serial S2", "dates 05-01 05-01@23:59", "customer 甲", "series 果汁"
ListingFilter filterOf(const QString &text)
{
    // Only the first word picks the condition and the rest fill it; empty text leaves every
    // condition unset and lists everything.
    ListingFilter filter;
    const QStringList f = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.isEmpty())
        return filter;
    if (f[0] == QStringLiteral("serial"))
        filter.serial = f[1];
    else if (f[0] == QStringLiteral("dates"))
        filter.dates = DateRange{dayOf(f[1]), dayOf(f[2])};
    else if (f[0] == QStringLiteral("customer"))
        filter.partner = f[1];
    else if (f[0] == QStringLiteral("series"))
        filter.product = ProductCondition{CatalogueLevel::Series, f[1], false};
    return filter;
}

} // namespace

class TestCostMatching : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void listingAndSums_data();
    void listingAndSums();
    void listingGridHasHeaderAndTotalLine();
    void emptyListingShowsOneEmptyRow();
    void stockAndTradeLines();
    void agreesWithStraightforwardMatcher_data();
    void agreesWithStraightforwardMatcher();

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
    Database m_db;
    Shop m_shop;
};

void TestCostMatching::initTestCase()
{
    m_scratch = std::make_unique<ScratchDatabase>();
    m_scratch->open(m_db);
    m_shop.clerk = addEmployee(m_db, QStringLiteral("张三"));
    m_shop.supplier = addSupplier(m_db, QStringLiteral("丁厂"));
    m_shop.customer = addCustomer(m_db, QStringLiteral("甲公司"));
    m_shop.juice = addSpec(m_db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
    m_shop.tea = addSpec(m_db, QStringLiteral("饮料"), QStringLiteral("茶"), QStringLiteral("绿茶"), QStringLiteral("500ml"));
}

// Runs before every test function and each data row, so every row starts without bills while the
// employee, partners and specifications keep their ids.
void TestCostMatching::init()
{
    Query(m_db, QStringLiteral("DELETE FROM AccoutList")).exec();
    Query(m_db, QStringLiteral("DELETE FROM Orders")).exec();
}

void TestCostMatching::cleanupTestCase()
{
    m_db.close();
    m_scratch.reset();
}

void TestCostMatching::listingAndSums_data()
{
    QTest::addColumn<QString>("bills");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("rows"); // rowText of each row, "; " between
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("sums"); // number=profit/return amount/return difference, blank between

    // Two lots of 10 at 5.00 and 6.00 and one sale of 15 at 8.00: 10 units from the first lot earn
    // (8 − 5) × 10 = 30.00, 5 from the second earn 10.00, total 40.00.
    const QString twoLots = QStringLiteral("1 P1 03-01: J 5 10; 1 P2 04-01: J 6 10; 3 S1 05-01: J 8 15;");
    QTest::newRow("a sale takes the oldest lot first, then the next")
        << twoLots << QString() << QStringLiteral("10 5.00 30.00 0 0.00; 5 6.00 10.00 0 0.00")
        << QStringLiteral("40.00") << QStringLiteral("S1=40.00/0.00/0.00");
    // S2's 8 units start after S1's 15, so only the 5 left in the second lot are valued, earning
    // 10.00; the 3 beyond every lot give no row.
    QTest::newRow("a later sale starts after the units sold before it; units no lot covers earn nothing")
        << twoLots + QStringLiteral("3 S2 06-01: J 8 8") << QString()
        << QStringLiteral("10 5.00 30.00 0 0.00; 5 6.00 10.00 0 0.00; 5 6.00 10.00 0 0.00")
        << QStringLiteral("50.00") << QStringLiteral("S1=40.00/0.00/0.00 S2=10.00/0.00/0.00");
    // Four sold and four returned leave no units, so the row shows 0 units at the first lot still
    // holding some, and the return amount is 4 × 8.00 = 32.00.
    QTest::newRow("a sale returned whole shows one row of no units at the first lot with units")
        << QStringLiteral("1 P1 03-01: J 5 10; 3 S1 05-01: J 8 4; 4 S1 05-02: J 8 4") << QString()
        << QStringLiteral("0 5.00 0.00 4 0.00") << QStringLiteral("0.00") << QStringLiteral("S1=0.00/32.00/0.00");
    // S0 uses up the only lot of 4, so when S1 is returned whole no lot is left to show it against
    // and it gets no row.
    QTest::newRow("a sale returned whole gets no row when the lots are used up")
        << QStringLiteral("1 P1 03-01: J 5 4; 3 S0 04-01: J 8 4; 3 S1 05-01: J 8 4; 4 S1 05-02: J 8 4") << QString()
        << QStringLiteral("4 5.00 12.00 0 0.00") << QStringLiteral("12.00")
        << QStringLiteral("S0=12.00/0.00/0.00 S1=0.00/32.00/0.00");
    // Seven sold and two returned leave 5 units: 3 from the first lot earn 9.00 and 2 from the
    // second earn 4.00; the return amount is 2 × 7.20 = 14.40 and the difference (8.00 − 7.20) × 2
    // = 1.60.
    QTest::newRow("a return credited at 7.20 shows its difference on the completing row only")
        << QStringLiteral("1 P1 03-01: J 5 3; 1 P2 04-01: J 6 10; 3 S1 05-01: J 8 7; 4 S1 05-02: J 7.2 2")
        << QString() << QStringLiteral("3 5.00 9.00 0 0.00; 2 6.00 4.00 2 1.60") << QStringLiteral("13.00")
        << QStringLiteral("S1=13.00/14.40/1.60");
    // Tea has no lot, so S1 earns nothing and lists no row, and S2 is valued only against the
    // juice lot.
    QTest::newRow("a specification never purchased earns nothing")
        << QStringLiteral("3 S1 05-01: T 8 5; 1 P1 06-01: J 5 3; 3 S2 07-01: J 8 3") << QString()
        << QStringLiteral("3 5.00 9.00 0 0.00") << QStringLiteral("9.00")
        << QStringLiteral("S1=0.00/0.00/0.00 S2=9.00/0.00/0.00");
    QTest::newRow("a line without specification is skipped")
        << QStringLiteral("1 P1 03-01: J 5 10; 3 S1 05-01: - 8 5, J 8 2") << QString()
        << QStringLiteral("2 5.00 6.00 0 0.00") << QStringLiteral("6.00") << QStringLiteral("S1=6.00/0.00/0.00");
    // The lot costs 10 × 8 / 10 = 8.00 and the sale brings 20 × 9.5 / 10 = 19.00, so 2 units earn
    // (19 − 8) × 2 = 22.00.
    QTest::newRow("a discount applies to the sale and to the lot")
        << QStringLiteral("1 P1 03-01: J 10 10 8; 3 S1 05-01: J 20 2 9.5") << QString()
        << QStringLiteral("2 8.00 22.00 0 0.00") << QStringLiteral("22.00") << QStringLiteral("S1=22.00/0.00/0.00");
    // The purchase is dated after the sale yet its lot still covers the sale, because sales walk
    // the lot list from the start whatever its dates.
    QTest::newRow("lots are taken in their order whatever their date")
        << QStringLiteral("3 S1 05-01: J 8 4; 1 P1 06-01: J 5 10") << QString()
        << QStringLiteral("4 5.00 12.00 0 0.00") << QStringLiteral("12.00") << QStringLiteral("S1=12.00/0.00/0.00");

    // One order of sales: date, bill, line, in the listing and in the sums alike.
    const QString sameDay =
        QStringLiteral("1 P1 03-01: J 5 10; 1 P2 03-02: J 6 10; 3 S1 05-01: J 8 6, J 8 4; 3 S2 05-01: J 8 5;");
    // S1's lines of 6 and 4 take the 10 units of the first lot, then S2's 5 come from the second
    // lot at 6.00; S1 and S2 share date and time, so bill and line order decide.
    QTest::newRow("sales of one day and time follow bill and line order")
        << sameDay << QString()
        << QStringLiteral("6 5.00 18.00 0 0.00; 4 5.00 12.00 0 0.00; 5 6.00 10.00 0 0.00")
        << QStringLiteral("40.00") << QStringLiteral("S1=30.00/0.00/0.00 S2=10.00/0.00/0.00");
    // A filter chooses rows, never their figures.
    QTest::newRow("a listing of one number values it after the sales before it")
        << sameDay << QStringLiteral("serial S2") << QStringLiteral("5 6.00 10.00 0 0.00") << QStringLiteral("10.00")
        << QString();
    // The listing shows only S2 but still values it after S1's 15 units, as in the unfiltered
    // case.
    QTest::newRow("a listing of a period values its sales after the sales before it")
        << twoLots + QStringLiteral("3 S2 06-01: J 8 8") << QStringLiteral("dates 06-01 06-01@23:59")
        << QStringLiteral("5 6.00 10.00 0 0.00") << QStringLiteral("10.00") << QString();
    // The sale at 12:00 falls after the period's end at 11:59, so nothing is listed and the empty
    // total is not compared.
    QTest::newRow("a period ends at the time of day of its end")
        << twoLots + QStringLiteral("3 S2 06-01@12:00: J 8 8") << QStringLiteral("dates 06-01 06-01@11:59")
        << QString() << QString() << QString();
    QTest::newRow("a listing of a customer's name part")
        << twoLots << QStringLiteral("customer 甲") << QStringLiteral("10 5.00 30.00 0 0.00; 5 6.00 10.00 0 0.00")
        << QStringLiteral("40.00") << QString();

    // Lots: one per purchase line; purchase returns by date.
    QTest::newRow("two lines of one purchase are two lots")
        << QStringLiteral("1 P1 03-01: J 5 4, J 6 6; 3 S1 05-01: J 8 10") << QString()
        << QStringLiteral("4 5.00 12.00 0 0.00; 6 6.00 12.00 0 0.00") << QStringLiteral("24.00")
        << QStringLiteral("S1=24.00/0.00/0.00");
    // The return of 5 empties the first line's lot of 4 and takes 1 from the second, leaving 5
    // units at 6.00; the sale of 10 finds only those 5.
    QTest::newRow("a return dated like its purchase takes its lots down in line order")
        << QStringLiteral("1 P1 03-01: J 5 4, J 6 6; 2 P1 03-01: J 5 5; 3 S1 05-01: J 8 10") << QString()
        << QStringLiteral("5 6.00 10.00 0 0.00") << QStringLiteral("10.00") << QStringLiteral("S1=10.00/0.00/0.00");
    // The return of 6 empties the lot of 4 and leaves it at −2, so the next lot of 10 reaches only
    // 8 units in total and only 8 of the 10 sold are valued.
    QTest::newRow("a return beyond its purchase leaves a negative lot")
        << QStringLiteral("1 P1 03-01: J 5 4; 2 P1 03-01: J 5 6; 1 P2 04-01: J 6 10; 3 S1 05-01: J 8 10")
        << QString() << QStringLiteral("8 6.00 16.00 0 0.00") << QStringLiteral("16.00")
        << QStringLiteral("S1=16.00/0.00/0.00");
    // The return on 03-15 becomes a lot of −3 between the two purchases: 10 units from the first
    // lot earn 30.00, the −3 leaves 17 units in total, and 7 more from the second lot earn 14.00.
    QTest::newRow("a return dated otherwise is a negative lot at its date")
        << QStringLiteral("1 P1 03-01: J 5 10; 2 P1 03-15: J 5 3; 1 P2 04-01: J 6 10; 3 S1 05-01: J 8 20")
        << QString() << QStringLiteral("10 5.00 30.00 0 0.00; 7 6.00 14.00 0 0.00") << QStringLiteral("44.00")
        << QStringLiteral("S1=44.00/0.00/0.00");
    // No purchase carries the number PX, so its return changes no lot.
    QTest::newRow("a return of a number never purchased drops out")
        << QStringLiteral("1 P1 03-01: J 5 10; 2 PX 03-01: J 5 5; 3 S1 05-01: J 8 10") << QString()
        << QStringLiteral("10 5.00 30.00 0 0.00") << QStringLiteral("30.00") << QStringLiteral("S1=30.00/0.00/0.00");

    // Customer returns: every line once, handed to the sale lines in order.
    QTest::newRow("return lines go to the sale lines in line order at their own prices")
        << QStringLiteral("1 P1 03-01: J 5 20; 3 S1 05-01: J 8 5, J 8 5; 4 S1 05-02: J 7 3, J 6 4") << QString()
        << QStringLiteral("0 5.00 0.00 5 7.00; 3 5.00 9.00 2 4.00") << QStringLiteral("9.00")
        << QStringLiteral("S1=9.00/45.00/11.00");
    // Two return bills of 1 each give 2 returned units, leaving 3 units valued at 9.00 and a
    // return amount of 16.00.
    QTest::newRow("two equal returns both count")
        << QStringLiteral("1 P1 03-01: J 5 20; 3 S1 05-01: J 8 5; 4 S1 05-02: J 8 1; 4 S1 05-02: J 8 1") << QString()
        << QStringLiteral("3 5.00 9.00 2 0.00") << QStringLiteral("9.00") << QStringLiteral("S1=9.00/16.00/0.00");
    // S1 is credited only its 2 sold units although 5 came back, and it uses no lot, so S2 takes
    // its unit from the first lot; the return amount still counts all 5 units, 40.00.
    QTest::newRow("more returned than sold leaves no units, never fewer")
        << QStringLiteral("1 P1 03-01: J 5 20; 3 S1 05-01: J 8 2; 4 S1 05-02: J 8 5; 3 S2 05-03: J 8 1") << QString()
        << QStringLiteral("0 5.00 0.00 2 0.00; 1 5.00 3.00 0 0.00") << QStringLiteral("3.00")
        << QStringLiteral("S1=0.00/40.00/0.00 S2=3.00/0.00/0.00");
    // The lower-case return number matches SA, and its sum is reported under the number as the
    // sale writes it.
    QTest::newRow("a return of another letter case is the same number")
        << QStringLiteral("1 P1 03-01: J 5 20; 3 SA 05-01: J 8 5; 4 sa 05-02: J 8 1") << QString()
        << QStringLiteral("4 5.00 12.00 1 0.00") << QStringLiteral("12.00") << QStringLiteral("SA=12.00/8.00/0.00");
}

// Rows come through the callback in listing order, the listing's total and statement count are
// returned, and billGrossProfit is asked separately for each number named in sums.
void TestCostMatching::listingAndSums()
{
    QFETCH(QString, bills);
    QFETCH(QString, filter);
    QFETCH(QString, rows);
    QFETCH(QString, total);
    QFETCH(QString, sums);

    writeBills(m_db, m_shop, bills);
    QStringList listed;
    const ProfitListing listing =
        listSalesProfit(m_db, filterOf(filter), [&](const ProfitRow &row) { listed << rowText(row); });
    QCOMPARE(listed.join(QStringLiteral("; ")), rows);
    if (!total.isEmpty())
        QCOMPARE(plain(listing.total), total);
    // The listing must report four statements for every row of data, whatever the bills or the
    // filter.
    QCOMPARE(listing.statements, 4);

    // Each entry is number=profit/return amount/return difference, for example
    // S1=13.00/14.40/1.60.
    for (const QString &sum : sums.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString serial = sum.section(QLatin1Char('='), 0, 0);
        const QStringList figures = sum.section(QLatin1Char('='), 1).split(QLatin1Char('/'));
        const BillProfit profit = billGrossProfit(m_db, serial);
        QCOMPARE(plain(profit.grossProfit), figures[0]);
        QCOMPARE(plain(profit.returnAmount), figures[1]);
        QCOMPARE(plain(profit.returnDifference), figures[2]);
    }
}

void TestCostMatching::listingGridHasHeaderAndTotalLine()
{
    writeBills(m_db, m_shop, QStringLiteral("1 P1 03-01: J 5 10; 1 P2 04-01: J 6 10; 3 S1 05-01: J 8 15"));
    const ListingResult result = runListing(m_db, ListingKind::SalesProfit, {});
    const GridSnapshot &grid = result.table;
    // A header row, the two rows of S1's lot split and a total line.
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.colCount(), 16);
    // Cells are addressed as column, then row; column 12 holds the gross profit.
    QCOMPARE(grid.text(12, 0), QStringLiteral("毛利润"));
    // Amounts are padded to three integer digits after the currency sign, so 8.00 shows as
    // ￥008.00.
    QCOMPARE(grid.rowTexts(1),
             QStringList({QString::number(m_shop.juice), QStringLiteral("S1"), QStringLiteral("饮料"),
                          QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"),
                          QStringLiteral("￥008.00"), QStringLiteral("￥005.00"), QStringLiteral("10"),
                          QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("￥000.00"),
                          QStringLiteral("￥030.00"), QStringLiteral("张三"), QStringLiteral("甲公司"),
                          QStringLiteral("2024-05-01")}));
    QCOMPARE(grid.text(12, 2), QStringLiteral("￥010.00"));
    // The total line puts its label in column 1 and the total of both rows, 40.00, in column 12 as
    // a money cell.
    QCOMPARE(grid.text(1, 3), QStringLiteral("总计毛利润："));
    QCOMPARE(grid.text(12, 3), QStringLiteral("￥040.00"));
    QCOMPARE(grid.type(12, 3), CellType::Money);
}

void TestCostMatching::emptyListingShowsOneEmptyRow()
{
    // Every listing kind, given no rows, still yields the header and one empty row.
    for (int kind = 0; kind < ListingKindCount; ++kind) {
        const ListingResult result = runListing(m_db, ListingKind(kind), {});
        QCOMPARE(result.rows, 0);
        QCOMPARE(result.table.rowCount(), 2);
        QCOMPARE(result.table.rowTexts(1).join(QString()), QString());
    }
}

void TestCostMatching::stockAndTradeLines()
{
    // Juice stock is 10 bought − 4 sold + 1 returned by the customer − 2 returned to the supplier
    // = 5; tea stays at 3.
    writeBills(m_db, m_shop,
               QStringLiteral("1 P1 03-01: J 5 10, T 2 3; 3 S1 05-01: J 8 4; 4 S1 05-02: J 8 1; 2 P1 05-03: J 5 2"));
    const ListingResult stock = runListing(m_db, ListingKind::Stock, {});
    QCOMPARE(stock.rows, 2);
    QCOMPARE(stock.table.rowTexts(1), QStringList({QString::number(m_shop.juice), QStringLiteral("饮料"),
                                                   QStringLiteral("果汁"), QStringLiteral("橙汁"),
                                                   QStringLiteral("1L"), QStringLiteral("5")}));
    QCOMPARE(stock.table.text(5, 2), QStringLiteral("3"));

    ListingFilter spec;
    // The keyword "500" at specification level fits only the 500ml tea.
    spec.product = ProductCondition{CatalogueLevel::Spec, QStringLiteral("500"), true};
    const ListingResult teaStock = runListing(m_db, ListingKind::Stock, spec);
    QCOMPARE(teaStock.rows, 1);
    QCOMPARE(teaStock.table.text(4, 1), QStringLiteral("500ml"));
    // The keyword at the specification level narrows the bill lines too.
    const ListingResult teaLines = runListing(m_db, ListingKind::Purchases, spec);
    QCOMPARE(teaLines.rows, 1);
    // Column 9 is the line amount: tea 3 × 2.00 = 6.00; unfiltered the juice line shows 10 × 5.00
    // = 50.00.
    QCOMPARE(teaLines.table.text(9, 1), QStringLiteral("￥006.00"));

    const ListingResult purchases = runListing(m_db, ListingKind::Purchases, {});
    // Only the two lines of purchase P1 are listed; the purchase return bill adds no row.
    QCOMPARE(purchases.rows, 2);
    QCOMPARE(purchases.table.text(11, 0), QStringLiteral("供货商名称"));
    QCOMPARE(purchases.table.text(11, 1), QStringLiteral("丁厂"));
    QCOMPARE(purchases.table.text(9, 1), QStringLiteral("￥050.00"));
    QCOMPARE(purchases.table.text(12, 1), QStringLiteral("2024-03-01 10:00:00"));

    ListingFilter wrongSupplier;
    wrongSupplier.partner = QStringLiteral("丁");
    QCOMPARE(runListing(m_db, ListingKind::Purchases, wrongSupplier).rows, 0); // whole names only
    wrongSupplier.partner = QStringLiteral("丁厂");
    QCOMPARE(runListing(m_db, ListingKind::Purchases, wrongSupplier).rows, 2);
    QCOMPARE(runListing(m_db, ListingKind::CustomerReturns, {}).table.text(11, 0), QStringLiteral("客户名称"));
}

// The straightforward matcher the engine must agree with: per sale line, count
// the units of the sales before it, then walk the lots from the first.
namespace {

// One bill line as the reference sees it; live is false when the line or its bill is marked
// deleted, and such lines are ignored everywhere.
struct RefLine
{
    int type = 0;
    QString serial;
    QDateTime date;
    qint64 billId = 0, lineId = 0;
    qint64 spec = 0;
    qint64 customer = 0;
    Money price;
    qint64 quantity = 0;
    double agio = 10;
    bool live = true;
};

// The order every reference list uses: date, then bill id, then line id, matching write order
// within one date.
bool before(const RefLine &a, const RefLine &b)
{
    return std::tie(a.date, a.billId, a.lineId) < std::tie(b.date, b.billId, b.lineId);
}

struct RefLot
{
    QDateTime date;
    qint64 billId, lineId;
    Money price;
    qint64 quantity;
};

// Builds one specification's lots from its live purchase lines at their discounted prices, then
// applies its purchase returns, matching purchases to returns by number with case ignored.
std::vector<RefLot> refLots(const std::vector<RefLine> &lines, qint64 spec)
{
    std::vector<RefLine> purchases, returns;
    for (const RefLine &l : lines) {
        if (l.live && l.spec == spec && l.type == 1)
            purchases.push_back(l);
        if (l.live && l.spec == spec && l.type == 2)
            returns.push_back(l);
    }
    std::sort(purchases.begin(), purchases.end(), before);
    std::sort(returns.begin(), returns.end(), before);
    std::vector<RefLot> lots;
    for (const RefLine &p : purchases)
        lots.push_back({p.date, p.billId, p.lineId, discountedPrice(p.price, p.agio), p.quantity});
    std::vector<RefLot> extra;
    for (const RefLine &r : returns) {
        // first is the earliest purchase line of the return's number and specification; sameDay
        // collects those with exactly the return's date and time.
        int first = -1;
        std::vector<int> sameDay;
        for (int i = 0; i < int(purchases.size()); ++i) {
            if (purchases[i].serial.compare(r.serial, Qt::CaseInsensitive) != 0)
                continue;
            if (first < 0)
                first = i;
            if (purchases[i].date == r.date)
                sameDay.push_back(i);
        }
        // A return whose number no purchase line of this specification carries changes nothing.
        if (first < 0)
            continue;
        if (sameDay.empty()) {
            // Without a purchase of the same date, the return becomes a lot of negative quantity
            // at its own date, priced like the first matching lot.
            extra.push_back({r.date, r.billId, r.lineId, lots[first].price, -r.quantity});
            continue;
        }
        // Same-date returns empty the lots in line order, never taking a lot below zero; the rest
        // comes off the last same-date lot, which may go negative.
        qint64 left = r.quantity;
        for (int i : sameDay) {
            const qint64 take = std::min(left, std::max<qint64>(0, lots[i].quantity));
            lots[i].quantity -= take;
            left -= take;
        }
        lots[sameDay.back()].quantity -= left;
    }
    lots.insert(lots.end(), extra.begin(), extra.end());
    // Negative lots are merged into the purchase lots by date, bill and line.
    std::stable_sort(lots.begin(), lots.end(), [](const RefLot &a, const RefLot &b) {
        return std::tie(a.date, a.billId, a.lineId) < std::tie(b.date, b.billId, b.lineId);
    });
    return lots;
}

struct RefReturned
{
    qint64 quantity = 0;
    Money difference;
};

// The units customers returned of one sale line: the return lines of its
// number and specification, handed to the number's sale lines in order.
RefReturned refReturned(const std::vector<RefLine> &lines, const RefLine &sale)
{
    std::vector<RefLine> sales, returns;
    for (const RefLine &l : lines) {
        if (!l.live || l.spec != sale.spec || l.serial.compare(sale.serial, Qt::CaseInsensitive) != 0)
            continue;
        if (l.type == 3)
            sales.push_back(l);
        if (l.type == 4)
            returns.push_back(l);
    }
    std::sort(sales.begin(), sales.end(), before);
    std::sort(returns.begin(), returns.end(), before);
    // r and usedOfReturn carry over from one sale line to the next, so a return line split across
    // two sale lines is counted once in total.
    size_t r = 0;
    qint64 usedOfReturn = 0;
    for (const RefLine &s : sales) {
        RefReturned got;
        const Money sp = discountedPrice(s.price, s.agio);
        while (got.quantity < s.quantity && r < returns.size()) {
            const qint64 take = std::min(s.quantity - got.quantity, returns[r].quantity - usedOfReturn);
            got.quantity += take;
            // The difference is the sale's discounted price less the return's, times the units
            // taken; a return credited below the sale price gives a positive difference.
            got.difference += (sp - discountedPrice(returns[r].price, returns[r].agio)) * take;
            usedOfReturn += take;
            if (usedOfReturn == returns[r].quantity) {
                ++r;
                usedOfReturn = 0;
            }
        }
        if (s.lineId == sale.lineId)
            return got;
    }
    // Reached only when the sale line is not among the collected sales, in which case nothing is
    // returned.
    return {};
}

struct RefOutcome
{
    QStringList rows;
    std::map<QString, BillProfit> bills; // by upper-case number
};

// Values every live sale, whatever listed says, so a filter only decides which rows enter
// out.rows; bill sums always cover every sale.
RefOutcome referenceMatch(const std::vector<RefLine> &lines, const std::function<bool(const RefLine &)> &listed)
{
    std::vector<RefLine> sales;
    for (const RefLine &l : lines) {
        if (l.live && l.type == 3)
            sales.push_back(l);
    }
    // Sales are grouped by specification and ordered within it, the same order the engine must
    // emit rows in.
    std::sort(sales.begin(), sales.end(), [](const RefLine &a, const RefLine &b) {
        return a.spec != b.spec ? a.spec < b.spec : before(a, b);
    });
    // What customers returned of each sale line, worked out once.
    std::map<qint64, RefReturned> returnedOf;
    for (const RefLine &sale : sales)
        returnedOf[sale.lineId] = refReturned(lines, sale);
    std::map<qint64, std::vector<RefLot>> lotsOf;
    RefOutcome out;
    for (const RefLine &sale : sales) {
        if (!lotsOf.count(sale.spec))
            lotsOf[sale.spec] = refLots(lines, sale.spec);
        const std::vector<RefLot> &lots = lotsOf[sale.spec];
        // consumed counts the units of earlier sales of this specification, less what customers
        // returned of each, never below zero per sale line.
        qint64 consumed = 0;
        for (const RefLine &earlier : sales) {
            if (earlier.spec == sale.spec && before(earlier, sale))
                consumed += std::max<qint64>(0, earlier.quantity - returnedOf[earlier.lineId].quantity);
        }
        const RefReturned returned = returnedOf[sale.lineId];
        // With 5 sold and 7 returned q is 0, so the walk below still emits one row of no units at
        // the first lot not yet used up.
        qint64 q = std::max<qint64>(0, sale.quantity - returned.quantity);
        const Money sp = discountedPrice(sale.price, sale.agio);
        qint64 cumulative = 0;
        Money profit;
        QStringList rows;
        for (const RefLot &lot : lots) {
            cumulative += lot.quantity;
            // Lots already used up by earlier sales are skipped; a negative lot lowers cumulative
            // and is skipped the same way.
            if (consumed >= cumulative)
                continue;
            // This lot covers the rest, so the row carries the return figures and the walk stops;
            // if no lot covers it, the uncovered units give no row and earn nothing.
            if (cumulative >= consumed + q) {
                profit += (sp - lot.price) * q;
                rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(sale.spec)
                            .arg(sale.serial)
                            .arg(q)
                            .arg(plain(lot.price), plain((sp - lot.price) * q))
                            .arg(returned.quantity)
                            .arg(plain(returned.difference));
                break;
            }
            // Otherwise the sale takes what remains of this lot, a = cumulative − consumed, and
            // goes on at the next lot with q reduced by a.
            const qint64 a = cumulative - consumed;
            profit += (sp - lot.price) * a;
            rows << QStringLiteral("%1 %2 %3 %4 %5 0 0.00")
                        .arg(sale.spec)
                        .arg(sale.serial)
                        .arg(a)
                        .arg(plain(lot.price), plain((sp - lot.price) * a));
            q -= a;
            consumed = cumulative;
        }
        if (listed(sale))
            out.rows += rows;
        // Sums are keyed by the upper-case number, so sales written in different letter cases add
        // to one entry.
        BillProfit &bill = out.bills[sale.serial.toUpper()];
        bill.grossProfit += profit;
        bill.returnDifference += returned.difference;
    }
    // Return amounts go only to numbers that have a live sale; a return of a number never sold is
    // not added.
    for (const RefLine &l : lines) {
        const auto found = out.bills.find(l.serial.toUpper());
        if (l.live && l.type == 4 && found != out.bills.end())
            found->second.returnAmount += lineAmount(l.price, l.quantity, l.agio);
    }
    return out;
}

} // namespace

void TestCostMatching::agreesWithStraightforwardMatcher_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 7") << 7u;
    QTest::newRow("seed 2024") << 2024u;
}

void TestCostMatching::agreesWithStraightforwardMatcher()
{
    QFETCH(quint32, seed);
    // A fixed seed makes each data row write the same bills every run.
    QRandomGenerator random(seed);
    // These rows stay for the following data row, since init clears only bills and lines, so the
    // second row adds another 2L specification and customer.
    const qint64 otherCustomer = addCustomer(m_db, QStringLiteral("乙商行"));
    const qint64 orange = addSpec(m_db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"),
                                  QStringLiteral("2L"));
    const std::vector<qint64> specs = {m_shop.juice, m_shop.tea, orange};
    const std::vector<qint64> customers = {m_shop.customer, otherCustomer};

    // A few thousand lines: purchases with several lines of one specification,
    // sales on the same day and time, both kinds of returns, deleted lines.
    std::vector<RefLine> lines;
    std::vector<std::pair<QString, QDateTime>> purchases, sales;
    {
        Transaction tx(m_db);
        for (int b = 0; b < 700; ++b) {
            const QDateTime date(QDate(2024, 1, 1).addDays(random.bounded(90)), QTime(10, 0));
            // Of the ten values 0 to 9 modulo 4, three give purchases, three purchase returns, two
            // sales and two customer returns.
            int type = 1 + int(random.bounded(10u)) % 4;
            // A return needs an earlier bill of its kind to take its number from, so the first
            // ones become purchases or sales.
            if (type == 2 && purchases.empty())
                type = 1;
            if (type == 4 && sales.empty())
                type = 3;
            QString serial;
            QDateTime billDate = date;
            if (type == 1 || type == 3) {
                // Now and then a number used twice.
                serial = QStringLiteral("%1%2").arg(QChar(type == 1 ? u'P' : u'S')).arg(random.bounded(b + 1) / 2 + b % 2 * 1000);
            } else {
                const auto &pool = type == 2 ? purchases : sales;
                const auto &[returned, returnedDate] = pool[random.bounded(quint32(pool.size()))];
                // One return in five writes its number in lower case, exercising the
                // case-insensitive match.
                serial = random.bounded(5u) == 0 ? returned.toLower() : returned;
                // Half the purchase returns on the purchase's own date and time.
                if (type == 2 && random.bounded(2u) == 0)
                    billDate = returnedDate;
                else
                    billDate = returnedDate.addDays(random.bounded(10));
            }
            const qint64 partner = type <= 2 ? m_shop.supplier : customers[random.bounded(2u)];
            // About one bill in 40 and one line in 50 are marked deleted.
            const int exist = random.bounded(40u) == 0 ? 1 : 0;
            const qint64 billId = addBill(m_db, *Books::typeOfCode(type), serial, partner, m_shop.clerk, billDate, exist);
            if (type == 1)
                purchases.push_back({serial, billDate});
            if (type == 3)
                sales.push_back({serial, billDate});
            const int count = 1 + int(random.bounded(6u));
            for (int i = 0; i < count; ++i) {
                RefLine line;
                line.type = type;
                line.serial = serial;
                line.date = billDate;
                line.billId = billId;
                line.spec = specs[random.bounded(quint32(specs.size()))];
                line.customer = partner;
                line.price = Money::fromUnits(qint64(100 + random.bounded(900u)) * 1000000); // 1.00 .. 9.99
                // Purchases hold 1 to 30 units, sales 1 to 12 and returns 1 to 4.
                line.quantity = type == 1 ? 1 + random.bounded(30) : 1 + random.bounded(type == 3 ? 12 : 4);
                line.agio = random.bounded(4u) == 0 ? 9.5 : 10;
                const int lineExist = random.bounded(50u) == 0 ? 1 : 0;
                line.live = exist == 0 && lineExist == 0;
                line.lineId = addLine(m_db, billId, line.spec, line.price, line.quantity, line.agio, lineExist);
                lines.push_back(line);
            }
        }
        tx.commit();
    }

    // A sale number from the middle of the run, used by the number filter.
    const QString someSerial = sales[sales.size() / 2].first;
    // Both ends are inclusive, as inFebruary checks with >= and <=.
    const DateRange february{QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QDateTime(QDate(2024, 2, 29), QTime(23, 59))};
    struct Case
    {
        const char *name;
        ListingFilter filter;
        std::function<bool(const RefLine &)> listed;
    };
    ListingFilter all, byNumber, byPeriod, byCustomer, bySeries, byEverything;
    byNumber.serial = someSerial;
    byPeriod.dates = february;
    // A name part found only in the second customer's name, so the reference keeps only that
    // customer's sales.
    byCustomer.partner = QStringLiteral("乙");
    bySeries.product = ProductCondition{CatalogueLevel::Series, QStringLiteral("果汁"), false};
    byEverything.dates = february;
    byEverything.partner = QStringLiteral("公司");
    // The lower-case keyword must still select the 2L specification and no other, as the matching
    // predicate checks.
    byEverything.product = ProductCondition{CatalogueLevel::Spec, QStringLiteral("2l"), true};
    const auto inFebruary = [&](const RefLine &l) { return l.date >= february.from && l.date <= february.to; };
    const std::vector<Case> cases = {
        {"all", all, [](const RefLine &) { return true; }},
        {"number", byNumber, [&](const RefLine &l) { return l.serial.compare(someSerial, Qt::CaseInsensitive) == 0; }},
        {"period", byPeriod, inFebruary},
        {"customer", byCustomer, [&](const RefLine &l) { return l.customer == otherCustomer; }},
        {"series", bySeries, [&](const RefLine &l) { return l.spec != m_shop.tea; }},
        {"everything", byEverything,
         [&](const RefLine &l) { return inFebruary(l) && l.customer == m_shop.customer && l.spec == orange; }},
    };
    for (const Case &c : cases) {
        QStringList engine;
        listSalesProfit(m_db, c.filter, [&](const ProfitRow &row) {
            engine << QStringLiteral("%1 %2 %3")
                          .arg(row.specId)
                          .arg(row.serial)
                          .arg(rowText(row));
        });
        const RefOutcome reference = referenceMatch(lines, c.listed);
        // Every filter must list more than five reference rows, except the number filter, so a
        // comparison of two empty lists cannot pass unnoticed.
        QVERIFY2(reference.rows.size() > 5 || !c.filter.serial.isEmpty(), c.name);
        // Before the comparison fails, the first differing row and its position are printed.
        if (engine != reference.rows) {
            for (qsizetype i = 0; i < std::max(engine.size(), reference.rows.size()); ++i) {
                if (engine.value(i) != reference.rows.value(i)) {
                    qWarning() << c.name << "row" << i << "engine" << engine.value(i) << "reference"
                               << reference.rows.value(i);
                    break;
                }
            }
        }
        QCOMPARE(engine, reference.rows);
    }

    // Sum mode: every number with a sale in the period, in one pass.
    const BillProfits sums = billGrossProfitsOfPeriod(m_db, february);
    const RefOutcome reference = referenceMatch(lines, [](const RefLine &) { return true; });
    int checked = 0;
    for (const RefLine &l : lines) {
        if (!l.live || l.type != 3 || !inFebruary(l))
            continue;
        // The reference total covers every sale of the number, also those outside February, so the
        // engine's sum must do the same.
        const BillProfit expected = reference.bills.at(l.serial.toUpper());
        const BillProfit got = sums.of(l.serial);
        QCOMPARE(plain(got.grossProfit), plain(expected.grossProfit));
        // The two-decimal text is compared first for a readable failure, then the exact amount.
        QCOMPARE(got.grossProfit, expected.grossProfit);
        QCOMPARE(got.returnAmount, expected.returnAmount);
        QCOMPARE(got.returnDifference, expected.returnDifference);
        ++checked;
    }
    QVERIFY(checked > 20);
    // Sum mode must report two statements however many numbers it covers.
    QCOMPARE(sums.statements(), 2);
}

QTEST_GUILESS_MAIN(TestCostMatching)
#include "tst_cost_matching.moc"
