/*
 * Drives the product analysis window against a scratch database that holds a few purchases, sales
 * and one return, and checks the grid it fills for each listing kind. Every test builds the
 * Fixture first, so the window's connection already holds the data, and then constructs the
 * window, whose constructor starts a background listing. Each change of kind, tree node or search
 * starts another listing. settled must be awaited before the grid is read, through the job object
 * the window exposes.
 */
#include "BooksFixture.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "analysis/TPAnalyseForm.h"
#include "data/BackgroundJob.h"
#include "data/GridReportPrint.h"
#include "data/Globals.h"
#include "data/StringGrid.h"
#include "shell/TDM.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Analysis;
using namespace BooksFixture;

namespace {

// Every bill is stamped at ten o'clock, so a To picker set one minute earlier on a bill's day
// leaves that bill out.
const QTime At(10, 0);

// Two suppliers' purchases and two customers' sales of two specifications,
// with a customer return.
struct Fixture
{
    // Message boxes land in boxes.shown as text, and most tests expect that list to stay empty.
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    qint64 clerk = 0, supplier = 0, first = 0, second = 0, juice = 0, tea = 0;

    Fixture()
    {
        // Reset so nothing set by an earlier test in the same process carries over.
        globals() = Globals();
        globals().currentUserId = QStringLiteral("1");
        // The scratch database is opened on the shared connection before any rows go in, so the
        // window built later sees them.
        scratch.open(dm.POSADOConn);
        Database &db = dm.POSADOConn;
        clerk = addEmployee(db, QStringLiteral("张三"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        first = addCustomer(db, QStringLiteral("甲公司"));
        second = addCustomer(db, QStringLiteral("乙商行"));
        juice = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        tea = addSpec(db, QStringLiteral("饮料"), QStringLiteral("茶"), QStringLiteral("绿茶"), QStringLiteral("500ml"));
        // Juice is bought twice, ten at 5 and then ten at 6, and tea ten at 2; the profit figures
        // in the tests trace back to these prices.
        const qint64 p1 = addBill(db, Books::BillType::Purchase, QStringLiteral("P1"), supplier, clerk,
                                  QDateTime(QDate(2003, 3, 1), At));
        addLine(db, p1, juice, yuan("5"), 10, 10);
        addLine(db, p1, tea, yuan("2"), 10, 10);
        const qint64 p2 = addBill(db, Books::BillType::Purchase, QStringLiteral("P2"), supplier, clerk,
                                  QDateTime(QDate(2003, 4, 1), At));
        addLine(db, p2, juice, yuan("6"), 10, 10);
        const qint64 s1 = addBill(db, Books::BillType::Sale, QStringLiteral("S1"), first, clerk,
                                  QDateTime(QDate(2003, 5, 1), At));
        // Fifteen juice are sold at 8 to the first customer, and the return below brings two back
        // at 7.20 under the same number S1. Stock then comes to 20 − 15 + 2 = 7 juice and 10 − 4 =
        // 6 tea, as the Stock listing checks.
        addLine(db, s1, juice, yuan("8"), 15, 10);
        const qint64 s2 = addBill(db, Books::BillType::Sale, QStringLiteral("S2"), second, clerk,
                                  QDateTime(QDate(2003, 6, 1), At));
        addLine(db, s2, tea, yuan("3"), 4, 10);
        const qint64 r1 = addBill(db, Books::BillType::CustomerReturn, QStringLiteral("S1"), first, clerk,
                                  QDateTime(QDate(2003, 5, 2), At));
        addLine(db, r1, juice, yuan("7.2"), 2, 10);
    }
};

// Waits for the listing the window runs.
bool settled(TPAnalyseForm &form)
{
    // Polls until the window's job stops, for up to thirty seconds; false means the listing never
    // finished, and the QVERIFY around the call fails.
    return QTest::qWaitFor([&] { return !form.job()->isRunning(); }, 30000);
}

void choose(TPAnalyseForm &form, ListingKind kind)
{
    // The radio group's button ids are the ListingKind values, so the cast picks the button, and
    // clicking it starts a new listing.
    form.RadioGroup2->button(int(kind))->click();
}

QStringList column(const StringGrid &grid, int col)
{
    QStringList texts;
    // Row 0 holds the column titles, so the texts start at row 1.
    for (int r = 1; r < grid.rowCount(); ++r)
        texts << grid.cell(col, r);
    return texts;
}

} // namespace

class TestProductAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnPurchasesAndShowsEachKind();
    void treeNodeListsProfitWithTotalLine();
    void searchKeepsToPartnerNumberAndDates();
    void partnerChoiceOffersItsNumbers();
    void printsWithTheKindsTemplate();
    void closingCancelsTheListing();
};

void TestProductAnalysis::opensOnPurchasesAndShowsEachKind()
{
    Fixture f;
    TPAnalyseForm form;
    QVERIFY(settled(form));
    // Each specification of the fixture has a sort of its own, both named 饮料.
    QCOMPARE(form.RzTreeView1->topLevelItemCount(), 2);
    // Item 1 is tea's sort, and the product lies two levels below it, under the series.
    QCOMPARE(form.RzTreeView1->topLevelItem(1)->child(0)->child(0)->text(0), QStringLiteral("绿茶"));
    QCOMPARE(form.RzStringGrid1->cell(11, 0), QStringLiteral("供货商名称"));
    QCOMPARE(form.RzStringGrid1->rowCount(), 4); // titles and three purchase lines
    // Purchases offer suppliers, so the partner box shows the only one.
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("丁厂"));

    choose(form, ListingKind::Stock);
    QVERIFY(settled(form));
    // Stock has no partner, so the box is emptied and disabled.
    QVERIFY(!form.ComboBox1->isEnabled());
    QCOMPARE(form.ComboBox1->count(), 0);
    QCOMPARE(column(*form.RzStringGrid1, 5), QStringList({QStringLiteral("7"), QStringLiteral("6")}));

    choose(form, ListingKind::SalesProfit);
    QVERIFY(settled(form));
    QVERIFY(form.ComboBox1->isEnabled());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("甲公司"));
    QCOMPARE(form.RzStringGrid1->colCount(), 16);
    // Juice: 10 at 5, 3 at 6 (2 of 15 came back, at 7.20); tea: 4 at 2.
    QCOMPARE(column(*form.RzStringGrid1, 12),
             QStringList({QStringLiteral("￥030.00"), QStringLiteral("￥006.00"), QStringLiteral("￥004.00"),
                          QStringLiteral("￥040.00")}));
    QCOMPARE(form.RzStringGrid1->cell(11, 2), QStringLiteral("￥001.60"));
    // The fourth row is the total line, labelled in column 1.
    QCOMPARE(form.RzStringGrid1->cell(1, 4), QStringLiteral("总计毛利润："));

    choose(form, ListingKind::CustomerReturns);
    QVERIFY(settled(form));
    QCOMPARE(form.RzStringGrid1->cell(11, 0), QStringLiteral("客户名称"));
    // The return's amount is 2 × 7.20 = 14.40.
    QCOMPARE(form.RzStringGrid1->cell(9, 1), QStringLiteral("￥014.40"));
    // Any box shown during the listings fails the test and prints their texts.
    QVERIFY2(f.boxes.shown.isEmpty(), qPrintable(f.boxes.shown.join(QLatin1Char('\n'))));
}

void TestProductAnalysis::treeNodeListsProfitWithTotalLine()
{
    Fixture f;
    TPAnalyseForm form;
    QVERIFY(settled(form));
    choose(form, ListingKind::SalesProfit);
    QVERIFY(settled(form));
    // The first child of tea's sort is the tea series.
    QTreeWidgetItem *teaSeries = form.RzTreeView1->topLevelItem(1)->child(0);
    QCOMPARE(teaSeries->text(0), QStringLiteral("茶"));
    form.RzTreeView1->setCurrentItem(teaSeries);
    // Selecting the series and calling the handler lists only the specifications under that node.
    form.RzTreeView1Click();
    QVERIFY(settled(form));
    // The titles, the one tea row and the total line.
    QCOMPARE(form.RzStringGrid1->rowCount(), 3);
    QCOMPARE(form.RzStringGrid1->cell(5, 1), QStringLiteral("500ml"));
    QCOMPARE(form.RzStringGrid1->cell(1, 2), QStringLiteral("总计毛利润："));
    // Tea's profit, 4 × (3 − 2) = 4, is also the whole total here.
    QCOMPARE(form.RzStringGrid1->cell(12, 2), QStringLiteral("￥004.00"));
}

void TestProductAnalysis::searchKeepsToPartnerNumberAndDates()
{
    Fixture f;
    TPAnalyseForm form;
    QVERIFY(settled(form));
    choose(form, ListingKind::Sales);
    QVERIFY(settled(form));
    // The titles, then S1 and S2.
    QCOMPARE(form.RzStringGrid1->rowCount(), 3);
    // Page 1 holds the search fields.
    form.RzPageControl1->setCurrentIndex(1);
    form.ComboBox1->setCurrentIndex(1); // 乙商行
    form.SpeedButton1->click();
    QVERIFY(settled(form));
    QCOMPARE(column(*form.RzStringGrid1, 1), QStringList({QStringLiteral("S2")}));
    // The range ends at the To picker's time of day.
    form.ToDate->setDateTime(QDateTime(QDate(2003, 6, 1), QTime(9, 59)));
    form.SpeedButton1->click();
    QVERIFY(settled(form));
    // No bill falls in the range, and the grid keeps one empty row below the titles.
    QCOMPARE(column(*form.RzStringGrid1, 1), QStringList({QString()}));
    // The keyword at the specification level.
    form.ToDate->setDateTime(QDateTime(QDate(2003, 12, 31), QTime(0, 0)));
    // Index −1 clears the partner, so every customer counts.
    form.ComboBox1->setCurrentIndex(-1);
    form.ComboBox2->setCurrentIndex(3);
    // The lower-case 1l still matches juice's 1L, so only the juice sale S1 remains.
    form.Edit1->setText(QStringLiteral("1l"));
    form.SpeedButton1->click();
    QVERIFY(settled(form));
    QCOMPARE(column(*form.RzStringGrid1, 1), QStringList({QStringLiteral("S1")}));
}

void TestProductAnalysis::partnerChoiceOffersItsNumbers()
{
    Fixture f;
    TPAnalyseForm form;
    QVERIFY(settled(form));
    choose(form, ListingKind::SalesProfit);
    QVERIFY(settled(form));
    // Index 0 is the first customer, and ComboBox1Change fills combo 3 with that partner's bill
    // numbers.
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Change();
    // The sale and the return both carry S1, and a single entry is offered.
    QCOMPARE(form.ComboBox3->count(), 1);
    QCOMPARE(form.ComboBox3->itemText(0), QStringLiteral("S1"));
    // No number is preselected, so searches stay unrestricted until one is picked.
    QCOMPARE(form.ComboBox3->currentIndex(), -1);
    // A number chosen keeps a search to it; its figures stay those of the whole history.
    form.ComboBox3->setCurrentIndex(0);
    form.RzPageControl1->setCurrentIndex(1);
    form.FromDate->setDateTime(QDateTime(QDate(2003, 1, 1), QTime(0, 0)));
    form.SpeedButton1->click();
    QVERIFY(settled(form));
    // The two S1 rows are the juice sale split by cost, 10 at 5 and 3 at 6, followed by the total
    // line.
    QCOMPARE(column(*form.RzStringGrid1, 1),
             QStringList({QStringLiteral("S1"), QStringLiteral("S1"), QStringLiteral("总计毛利润：")}));
    choose(form, ListingKind::Purchases);
    QVERIFY(settled(form));
    // Changing the kind empties the number list again.
    QCOMPARE(form.ComboBox3->count(), 0);
}

void TestProductAnalysis::printsWithTheKindsTemplate()
{
    Fixture f;
    TPAnalyseForm form;
    QVERIFY(settled(form));
    QList<GridReport> printed;
    // Reports go to this lambda instead of being shown. The empty function set afterwards hands
    // the default back for later tests.
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    // Prints the first listing, Purchases.
    form.SpeedButton2->trigger();
    choose(form, ListingKind::Stock);
    QVERIFY(settled(form));
    form.SpeedButton2->trigger();
    choose(form, ListingKind::SalesProfit);
    QVERIFY(settled(form));
    form.SpeedButton2->trigger();
    setGridReportPresenter({});
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed[0].layout.title, QStringLiteral("________________产品分析"));
    // Each layout has one cell per grid column: 13 for purchases, 6 for stock and 16 for sales
    // profit, matching the colCount checks.
    QCOMPARE(printed[0].layout.cellCount(), 13);
    QCOMPARE(printed[1].layout.title, QStringLiteral("_________________库存信息报表"));
    QCOMPARE(printed[1].layout.cellCount(), 6);
    QCOMPARE(printed[2].layout.title, QStringLiteral("___________________产品分析"));
    QCOMPARE(printed[2].layout.cellCount(), 16);
    QCOMPARE(printed[2].rows.size(), 5); // titles, three rows, the total line
    QCOMPARE(printed[2].rows[4].value(1), QStringLiteral("总计毛利润："));
    QCOMPARE(printed[2].rows[4].value(12), QStringLiteral("￥040.00"));
}

void TestProductAnalysis::closingCancelsTheListing()
{
    Fixture f;
    auto form = std::make_unique<TPAnalyseForm>();
    // The constructor has started the listing, and it is still running.
    QVERIFY(form->job()->isRunning());
    // Closing while the listing runs: the work stops on its own and nothing
    // of it reaches the window any more.
    form.reset();
    // The wait gives the stopped job's queued events time to arrive before checking that no box
    // appeared.
    QTest::qWait(200);
    QVERIFY(f.boxes.shown.isEmpty());

    TPAnalyseForm other;
    QVERIFY(settled(other));
    choose(other, ListingKind::SalesProfit);
    QVERIFY(other.job()->isRunning());
    // Cancels through the job directly, as the window would.
    other.job()->cancel();
    QVERIFY(settled(other));
    // Cancelled or done first: either way the window is ready for the next listing.
    choose(other, ListingKind::Stock);
    QVERIFY(settled(other));
    // Six columns show that the Stock listing ran after the cancelled one.
    QCOMPARE(other.RzStringGrid1->colCount(), 6);
}

QTEST_MAIN(TestProductAnalysis)
#include "tst_product_analysis.moc"
