/*
 * Tests the finance window and the settlement, expense and agreement windows against a scratch
 * database seeded with one clerk, two customers, one supplier and a few bills. Each test builds
 * its own Fixture, which resets the globals, opens the database on the TDM connection and inserts
 * the bills and payments. The test then constructs a form directly and drives it through its
 * widgets and handlers. Checks read back grid cells and labels, the message boxes recorded as
 * "kind: text", payment and log row counts, and reports captured by a swapped-in presenter. Money
 * shows as ￥ with at least three integer digits and two decimals.
 */
#include "BooksFixture.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/GridReportPrint.h"
#include "data/Query.h"
#include "data/StringGrid.h"
#include "masterdata/ChoiceGroup.h"
#include "money/FundsTexts.h"
#include "money/TFinanceForm.h"
#include "money/TNonPaymentForm.h"
#include "money/TPayoutForm.h"
#include "money/TPromiseForm.h"
#include "shell/TDM.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Books;
using namespace BooksFixture;

namespace {

// One fixed timestamp for every bill, payment and agreement date. Grids show it as 24-3-5, and it
// lies outside the current-year range the finance search starts with.
const QDateTime Day(QDate(2024, 3, 5), QTime(10, 30));

// A clerk, two customers and a supplier with bills:
//   S-1 sale of 100 to 甲公司, half paid; S-2 sale of 40 to 甲公司, returned
//   whole; S-3 sale of 30 to 甲公司, paid 35; P-1 purchase of 20 from 丁厂.
struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    // Keys filled by the constructor. other and supplier feed the partner combos, and s1 lets a
    // test compare a bill id in grid column 0.
    qint64 clerk = 0, customer = 0, other = 0, supplier = 0, spec = 0, s1 = 0, s3 = 0;

    Fixture()
    {
        globals() = Globals();
        // Fresh globals with a current user set. The destructor restores the defaults so that no
        // state carries over to the next test.
        globals().currentUserId = QStringLiteral("1");
        scratch.open(dm.POSADOConn);
        Database &db = dm.POSADOConn;
        clerk = addEmployee(db, QStringLiteral("张三"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        other = addCustomer(db, QStringLiteral("乙公司"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        spec = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        s1 = addBill(db, BillType::Sale, QStringLiteral("S-1"), customer, clerk, Day);
        // A bill's amount is price times quantity: 50 × 2 = 100 for S-1. After the payment of 50,
        // 50 is still due.
        addLine(db, s1, spec, yuan("50"), 2, 10);
        pay(s1, "50");
        const qint64 s2 = addBill(db, BillType::Sale, QStringLiteral("S-2"), customer, clerk, Day);
        addLine(db, s2, spec, yuan("40"), 1, 10);
        // The return carries the sale's number S-2, and the finance grid shows S-2 with amount,
        // payment and due all ￥000.00.
        const qint64 back = addBill(db, BillType::CustomerReturn, QStringLiteral("S-2"), customer, clerk, Day);
        addLine(db, back, spec, yuan("40"), 1, 10);
        s3 = addBill(db, BillType::Sale, QStringLiteral("S-3"), customer, clerk, Day);
        addLine(db, s3, spec, yuan("30"), 1, 10);
        // 35 is paid on a 30 bill, so due shows as -￥005.00. The first customer's totals are due
        // 50 + 0 - 5 = 45 and received 50 + 35 = 85.
        pay(s3, "35");
        const qint64 p1 = addBill(db, BillType::Purchase, QStringLiteral("P-1"), supplier, clerk, Day);
        // The only payable: 10 × 2 = 20, unpaid.
        addLine(db, p1, spec, yuan("10"), 2, 10);
    }
    ~Fixture() { globals() = Globals(); }

    Database &db() { return dm.POSADOConn; }
    // Reads a single value from a query through the shared books helper.
    qint64 count(const QString &sql) { return scalar(db(), sql); }

    // Records a cash payment against bill, made by the clerk on Day. The two fixture payments form
    // the Payment count of 2 that later tests build on.
    void pay(qint64 bill, const char *amount)
    {
        Query(db(), QStringLiteral("INSERT INTO Payment (P_O_ID, P_MONEY, P_E_ID, P_DATE, P_MODE, P_RETURN, P_REMARK, "
                                   "P_TYPE) VALUES (:b, :m, :e, :d, '现结', 0, '', 0)"))
            .bind(QStringLiteral(":b"), bill)
            .bind(QStringLiteral(":m"), yuan(amount))
            .bind(QStringLiteral(":e"), clerk)
            .bind(QStringLiteral(":d"), Day)
            .exec();
    }
};

// Collects every column of one row, including key column 0; tests drop that column with mid(1)
// where ids would vary.
QStringList gridRow(const StringGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.colCount(); ++c)
        cells << grid.cell(c, row);
    return cells;
}

// Finds the top-level node whose text is view and, when partner is given, the child with that
// text. If no child matches, the top node itself is clicked. The handler is called directly after
// setting the current item, and a missing view fails the test.
void click(TFinanceForm &form, const QString &view, const QString &partner = QString())
{
    for (int i = 0; i < form.RzTreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = form.RzTreeView1->topLevelItem(i);
        if (top->text(0) != view)
            continue;
        QTreeWidgetItem *item = top;
        for (int j = 0; j < top->childCount() && !partner.isEmpty(); ++j)
            if (top->child(j)->text(0) == partner)
                item = top->child(j);
        form.RzTreeView1->setCurrentItem(item);
        form.RzTreeView1Click();
        return;
    }
    QFAIL(qPrintable(view));
}

} // namespace

class TestMoneyWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void financeOpensOnThePayables();
    void financeViewsOfOneCustomer();
    void financeSearchByPartnerAndRange();
    void financeOpensSettlementAndPrints();
    void settlementShowsThePreselectedPartner();
    void settlementByPartner();
    void paymentByNumber();
    void paymentByNumberRefusals_data();
    void paymentByNumberRefusals();
    void paymentsBrowsedAndDeleted();
    void payoutsSavedOverwrittenAndDeleted();
    void promisesByMode();
};

void TestMoneyWindows::financeOpensOnThePayables()
{
    Fixture f;
    TFinanceForm form;
    // The form opens on payables: the header, the P-1 row and a totals row, so 3 rows.
    QCOMPARE(gridRow(*form.RzStringGrid1, 0),
             QStringList({"编号", "供货商名称", "帐单编号", "帐单金额", "付款金额", "应付金额", "经手人"}));
    QCOMPARE(form.RzStringGrid1->rowCount(), 3);
    QCOMPARE(gridRow(*form.RzStringGrid1, 1).mid(1),
             QStringList({"丁厂", "P-1", "￥020.00", "￥000.00", "￥020.00", "张三"}));
    // The total label sits in column 4 and the sum in column 5.
    QCOMPARE(form.RzStringGrid1->cell(4, 2), QStringLiteral("应付款总计："));
    QCOMPARE(form.RzStringGrid1->cell(5, 2), QStringLiteral("￥020.00"));
    QStringList nodes;
    for (int i = 0; i < form.RzTreeView1->topLevelItemCount(); ++i)
        nodes << form.RzTreeView1->topLevelItem(i)->text(0) + QString::number(form.RzTreeView1->topLevelItem(i)->childCount());
    // Each top-level text is followed by its child count. Both customers appear under 应收帐款 even
    // though one has no bills.
    QCOMPARE(nodes, QStringList({"应收帐款2", "应付帐款1", "已收帐款2"}));
}

void TestMoneyWindows::financeViewsOfOneCustomer()
{
    Fixture f;
    TFinanceForm form;
    click(form, QStringLiteral("应收帐款"), QStringLiteral("甲公司"));
    StringGrid &g = *form.RzStringGrid1;
    // The rows are the header, S-1, S-2, S-3 and the totals row.
    QCOMPARE(g.rowCount(), 5);
    QCOMPARE(g.cell(1, 0), QStringLiteral("客户名称"));
    QCOMPARE(gridRow(g, 1).mid(2, 4), QStringList({"S-1", "￥100.00", "￥050.00", "￥050.00"}));
    QCOMPARE(gridRow(g, 2).mid(2, 4), QStringList({"S-2", "￥000.00", "￥000.00", "￥000.00"}));
    QCOMPARE(gridRow(g, 3).mid(2, 4), QStringList({"S-3", "￥030.00", "￥035.00", "-￥005.00"}));
    // Column 0 holds the bill id, not the bill number.
    QCOMPARE(g.cell(0, 1), QString::number(f.s1));
    QCOMPARE(g.cell(4, 4), QStringLiteral("应收款总计："));
    QCOMPARE(g.cell(5, 4), QStringLiteral("￥045.00"));
    // The same rows; the total adds what was received.
    click(form, QStringLiteral("已收帐款"), QStringLiteral("甲公司"));
    QCOMPARE(g.rowCount(), 5);
    QCOMPARE(g.cell(3, 4), QStringLiteral("已收款总计："));
    // In this view the label moves to column 3 and the sum to column 4 (50 + 35 = 85), leaving
    // column 5 blank.
    QCOMPARE(g.cell(4, 4), QStringLiteral("￥085.00"));
    QCOMPARE(g.cell(5, 4), QString());
    // A customer without bills: the header and one empty row.
    click(form, QStringLiteral("应收帐款"), QStringLiteral("乙公司"));
    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(gridRow(g, 1).join(QString()), QString());
}

void TestMoneyWindows::financeSearchByPartnerAndRange()
{
    Fixture f;
    TFinanceForm form;
    // Tab 1 is the search page, and its partner combo starts on the first customer.
    form.RzPageControl1->setCurrentIndex(1);
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("甲公司"));
    // The range starts with the current year: the 2024 bills are outside.
    QCOMPARE(form.FromDate->date(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(form.ToDate->dateTime(), QDateTime(QDate(QDate::currentDate().year(), 12, 31), QTime(23, 59, 59)));
    // With the default range nothing matches, which leaves the header and one blank row.
    form.SpeedButton1->click();
    QCOMPARE(form.RzStringGrid1->rowCount(), 2);
    form.FromDate->setDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    form.SpeedButton1->click();
    // From 2024 on, the first customer's three bills and the totals row appear, with a due total
    // of 45.
    QCOMPARE(form.RzStringGrid1->rowCount(), 5);
    QCOMPARE(form.RzStringGrid1->cell(5, 4), QStringLiteral("￥045.00"));
    form.RzRadioGroup1->selectText(QStringLiteral("供货商"));
    // The handler is called after selectText and refills the combo with suppliers.
    form.RzRadioGroup1Click();
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("丁厂"));
    form.SpeedButton1->click();
    QCOMPARE(form.RzStringGrid1->cell(2, 1), QStringLiteral("P-1"));
    QCOMPARE(form.RzStringGrid1->cell(4, 2), QStringLiteral("应付款总计："));
}

void TestMoneyWindows::financeOpensSettlementAndPrints()
{
    Fixture f;
    TFinanceForm form;
    QStringList opened;
    // Records the dialog class instead of showing the dialog modally.
    form.showModal = [&](QDialog &d) { opened << d.metaObject()->className(); };
    form.ToolButton1->trigger();
    QCOMPARE(opened, QStringList({"TNonPaymentForm"}));
    QList<GridReport> printed;
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    // Prints the grid on show when the window opens: the header, P-1 and the totals row.
    form.ToolButton4->trigger();
    setGridReportPresenter({});
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].layout.title, QStringLiteral("__________________收付帐款明细"));
    QCOMPARE(printed[0].rows.size(), 3);
    QCOMPARE(printed[0].rows[2][4], QStringLiteral("应付款总计："));
}

void TestMoneyWindows::settlementShowsThePreselectedPartner()
{
    Fixture f;
    TNonPaymentForm form;
    // The settlement window preselects the first customer. It shows 130 billed, 85 paid and 130 -
    // 85 = 45 due, and Label5 shows 无 because there is no agreement.
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("甲公司"));
    QCOMPARE(form.Label11->text(), QStringLiteral("￥130.00"));
    QCOMPARE(form.Label7->text(), QStringLiteral("￥085.00"));
    QCOMPARE(form.Label12->text(), QStringLiteral("￥045.00"));
    QCOMPARE(form.Label5->text(), QStringLiteral("无"));
    QCOMPARE(form.APayDate->date(), QDate::currentDate());
    // AFromDate is enabled only while CheckBox1 is checked.
    QVERIFY(!form.AFromDate->isEnabled());
    form.CheckBox1->setChecked(true);
    QVERIFY(form.AFromDate->isEnabled());
    form.CheckBox1->setChecked(false);
    // The supplier side offers the suppliers.
    form.RadioButton2->click();
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("丁厂"));
    // Due for the supplier is P-1's unpaid 20.
    QCOMPARE(form.Label12->text(), QStringLiteral("￥020.00"));
    // With the other customer chosen, an agreement shows.
    form.RadioButton1->click();
    // The agreement is inserted after the form has loaded, and the combo change below reloads it.
    Query(f.db(), QStringLiteral("INSERT INTO PromiseDate (PD_CHECK_DATE, PD_C_ID, PD_E_ID, PD_DATE, PD_TYPE, PD_STATE) "
                                 "VALUES (:d, :c, :e, :d2, 0, 0)"))
        .bind(QStringLiteral(":d"), QDateTime(QDate(2024, 6, 7), QTime(9, 0)))
        .bind(QStringLiteral(":d2"), Day)
        .bind(QStringLiteral(":c"), f.other)
        .bind(QStringLiteral(":e"), f.clerk)
        .exec();
    // Index 1 is the second customer. Its agreement's check date shows as 24-6-7, and with no
    // bills nothing is due.
    form.ComboBox1->setCurrentIndex(1);
    QCOMPARE(form.Label5->text(), QStringLiteral("24-6-7"));
    QCOMPARE(form.Label12->text(), QStringLiteral("￥000.00"));
}

void TestMoneyWindows::settlementByPartner()
{
    Fixture f;
    TNonPaymentForm form;
    form.Memo1->setPlainText(QStringLiteral("一次结清"));
    // Settles the preselected customer. Two 月结 payments carrying the memo are written, the memo is
    // cleared, due drops to 0 and one log row is added.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({"information: 数据提交成功"}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Payment WHERE P_REMARK='一次结清' AND P_MODE='月结'")), 2);
    QCOMPARE(form.Memo1->toPlainText(), QString());
    QCOMPARE(form.Label12->text(), QStringLiteral("￥000.00"));
    QCOMPARE(logRows(f.db(), Funds::partnerSettledLog()), 1);
    // Nothing open: no payment, still confirmed.
    form.SpeedButton1->click();
    // The count is still the 2 fixture payments plus the 2 from the first press.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Payment")), 4);
    QCOMPARE(f.boxes.shown.size(), 2);
}

void TestMoneyWindows::paymentByNumber()
{
    Fixture f;
    TNonPaymentForm form;
    // Kept so the test can show later that the partner summary was recomputed.
    const QString paidBefore = form.Label7->text();
    form.RzPageControl1->setCurrentIndex(1);
    // The bill page's partner combo starts with nothing chosen. Choosing index 0 gives the same
    // partner as the summary page and fills ComboBox5 with that partner's three bill numbers.
    QCOMPARE(form.ComboBox4->currentIndex(), -1);
    form.ComboBox4->setCurrentIndex(0);
    QCOMPARE(form.ComboBox4->currentText(), form.ComboBox1->currentText());
    QCOMPARE(form.ComboBox5->count(), 3);
    QCOMPARE(form.ComboBox5->itemText(0), QStringLiteral("S-1"));
    form.ComboBox5->setCurrentIndex(0);
    // Picking S-1 shows its handler, its date, its amount and the 50 still due.
    QCOMPARE(form.Label17->text(), QStringLiteral("张三"));
    QCOMPARE(form.Label18->text(), QStringLiteral("24-3-5"));
    QCOMPARE(form.Label21->text(), QStringLiteral("￥100.00"));
    QCOMPARE(form.Label22->text(), QStringLiteral("￥050.00"));
    form.Edit1->setText(QStringLiteral("25"));
    // Paying 25 leaves 50 - 25 = 25 due. The new payment is stored with P_RETURN 1, where the
    // fixture's payments have 0.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({"information: 数据提交成功"}));
    QCOMPARE(form.Label22->text(), QStringLiteral("￥025.00"));
    QCOMPARE(f.count(QStringLiteral("SELECT P_RETURN FROM Payment WHERE P_ID=(SELECT MAX(P_ID) FROM Payment)")), 1);
    QCOMPARE(logRows(f.db(), Funds::billPaidLog()), 1);
    // Overpaid: the amount due shows as such.
    form.ComboBox5->setCurrentIndex(2);
    QCOMPARE(form.Label22->text(), QStringLiteral("-￥005.00（多付）"));
    // Back on the partner tab the summary counts the payment just made.
    form.RzPageControl1->setCurrentIndex(0);
    QVERIFY(form.Label7->text() != paidBefore);
    const QString paidNow = form.Label7->text();
    // Calling the change handler again gives the same value, so the tab switch had already
    // reloaded the summary.
    form.ComboBox1Change();
    QCOMPARE(form.Label7->text(), paidNow);
}

void TestMoneyWindows::paymentByNumberRefusals_data()
{
    // partner and number say whether a partner and a bill are chosen, and rangeExcludesIt narrows
    // the range after the list is filled. amount is typed into Edit1, and message is the one box
    // expected.
    QTest::addColumn<bool>("partner");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("rangeExcludesIt");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("no partner") << false << false << false << "5" << "information: 请选择相应的交款对象";
    QTest::newRow("no number") << true << false << false << "5" << "information: 请指定具体的帐单单号";
    // A bill forgotten by the re-lookup gets the same message as no number at all.
    QTest::newRow("lookup found nothing") << true << true << true << "5" << "information: 请指定具体的帐单单号";
    QTest::newRow("no amount") << true << true << false << "" << "information: 请指定具体的支付金额";
    // More than one decimal point is refused as not a number.
    QTest::newRow("two decimal points") << true << true << false << "1.2.3" << "information: 请输入有效的金额--数字";
}

void TestMoneyWindows::paymentByNumberRefusals()
{
    QFETCH(bool, partner);
    QFETCH(bool, number);
    QFETCH(bool, rangeExcludesIt);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Fixture f;
    TNonPaymentForm form;
    form.RzPageControl1->setCurrentIndex(1);
    if (partner)
        form.ComboBox4->setCurrentIndex(0);
    if (number) {
        form.ComboBox5->setCurrentIndex(0);
        QVERIFY(form.foundBill());
    }
    if (rangeExcludesIt) {
        // The range set after the list was filled: the lookup of the same
        // number finds nothing and forgets the bill found before.
        form.CheckBox2->setChecked(true);
        // Moving away and back re-runs the lookup, because setting the index that is already
        // current would not emit a change.
        form.ComboBox5->setCurrentIndex(1);
        form.ComboBox5->setCurrentIndex(0);
        QVERIFY(!form.foundBill());
        QCOMPARE(form.Label17->text(), QStringLiteral("无"));
    }
    form.Edit1->setText(amount);
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({message}));
    // Every refusal leaves only the 2 fixture payments.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Payment")), 2);
}

void TestMoneyWindows::paymentsBrowsedAndDeleted()
{
    Fixture f;
    TNonPaymentForm form;
    // Tab 2 lists payments. On the customer side that is the header plus the two fixture payments,
    // and 返点 shows 否 for P_RETURN 0.
    form.RzPageControl1->setCurrentIndex(2);
    StringGrid &g = *form.RzStringGrid1;
    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(gridRow(g, 0), QStringList({"编号", "客户名称", "帐单编号", "结款金额", "返点", "支付方式", "经手人", "支付时间"}));
    QCOMPARE(gridRow(g, 1).mid(1), QStringList({"甲公司", "S-1", "￥050.00", "否", "现结", "张三", "24-3-5"}));
    // The supplier side has no payments, so it shows the header and one blank row.
    form.RadioButton2->click();
    QCOMPARE(g.cell(1, 0), QStringLiteral("供货商名称"));
    QCOMPARE(g.rowCount(), 2);
    form.RadioButton1->click();
    g.selectCell(1, 1);
    // Deleting the selected payment refills the list with the one that is left.
    form.SpeedButton3->click();
    QCOMPARE(g.rowCount(), 2);
    // The key stays: a second press finds nothing to delete.
    form.SpeedButton3->click();
    QCOMPARE(f.boxes.shown, QStringList({"information: 数据删除成功",
                                         "information: " + Funds::nothingDeletedMessage()}));
    // Only the successful delete is logged.
    QCOMPARE(logRows(f.db(), Funds::paymentDeletedLog()), 1);
}

void TestMoneyWindows::payoutsSavedOverwrittenAndDeleted()
{
    Fixture f;
    TPayoutForm form;
    // Defaults: the first employee, 支票 and today's date.
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("张三"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("支票"));
    QCOMPARE(form.PayDate->date(), QDate::currentDate());
    // An empty amount is refused as not a number.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({"information: 请输入有效的金额--数字"}));
    form.Edit1->setText(QStringLiteral("120.5"));
    form.Memo1->setPlainText(QStringLiteral("房租"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 数据提交成功"));
    // A successful save clears the amount.
    QCOMPARE(form.Edit1->text(), QString());
    form.RzPageControl1->setCurrentIndex(1);
    StringGrid &g = *form.RzStringGrid1;
    QCOMPARE(gridRow(g, 0), QStringList({"编号", "支出方式", "支出金额", "支出时间", "经手人"}));
    QCOMPARE(g.cell(2, 1), QStringLiteral("￥120.50"));
    // Selected, then saved from the entry tab: overwritten.
    g.selectCell(1, 1);
    form.RzStringGrid1DblClick();
    QCOMPARE(form.RzPageControl1->currentIndex(), 0);
    // A double-click loads the row back onto tab 0, with the amount shown to two decimals.
    QCOMPARE(form.Edit1->text(), QStringLiteral("120.50"));
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("房租"));
    form.Edit1->setText(QStringLiteral("99"));
    form.SpeedButton1->click();
    // Saving with a row loaded overwrites that row, so there is still one Payout row, and the
    // selection is cleared.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Payout")), 1);
    QVERIFY(!form.selectedKey());
    form.RzPageControl1->setCurrentIndex(1);
    QCOMPARE(g.cell(2, 1), QStringLiteral("￥099.00"));
    g.selectCell(1, 1);
    form.SpeedButton3->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 数据删除成功"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Payout")), 0);
    // Both the first save and the overwrite are logged as saves.
    QCOMPARE(logRows(f.db(), Funds::expenseSavedLog()), 2);
    QCOMPARE(logRows(f.db(), Funds::expenseDeletedLog()), 1);
}

void TestMoneyWindows::promisesByMode()
{
    Fixture f;
    TPromiseForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    // The labels are padded with U+3000 ideographic spaces to equal length. The spaces are
    // stripped before the text is compared, and the lengths are compared separately.
    QCOMPARE(form.Label1->text().remove(QChar(0x3000)), QStringLiteral("客户名称："));
    QCOMPARE(form.Label2->text().remove(QChar(0x3000)), QStringLiteral("客户负责人："));
    QCOMPARE(form.Label1->text().size(), form.Label2->text().size());
    QCOMPARE(form.TodayDate->date(), QDate::currentDate());
    form.Edit1->setText(QStringLiteral("王经理"));
    // Saves an agreement for the combo's current customer with Edit1 as the contact.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({"information: 数据提交成功"}));
    form.RzPageControl1->setCurrentIndex(1);
    StringGrid &g = *form.RzStringGrid1;
    // Column 0 (the key) and column 2 are left out of the comparison; the rest are customer,
    // contact, handler and state.
    QCOMPARE(gridRow(g, 1).mid(1, 1) + gridRow(g, 1).mid(3), QStringList({"甲公司", "王经理", "张三", "未结"}));
    g.selectCell(1, 1);
    QVERIFY(form.selectedKey());
    // A mode change drops the selected customer row and lists the suppliers'.
    form.RadioButton2->click();
    QVERIFY(!form.selectedKey());
    QCOMPARE(form.Label1->text().remove(QChar(0x3000)), QStringLiteral("供货商名称："));
    QCOMPARE(g.cell(1, 0), QStringLiteral("供货商名称"));
    QCOMPARE(g.rowCount(), 2);
    form.RzPageControl1->setCurrentIndex(0);
    // Saved in supplier mode with CheckBox1 checked, the agreement is stored with PD_TYPE 1 and
    // PD_STATE 1 and shown as 已结. The customer agreement keeps 0 and 0.
    form.CheckBox1->setChecked(true);
    form.SpeedButton1->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PromiseDate WHERE PD_TYPE=0 AND PD_STATE=0")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PromiseDate WHERE PD_TYPE=1 AND PD_STATE=1")), 1);
    form.RzPageControl1->setCurrentIndex(1);
    QCOMPARE(g.cell(5, 1), QStringLiteral("已结"));
    g.selectCell(1, 1);
    form.SpeedButton3->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 数据删除成功"));
    // After the only supplier agreement is deleted, the grid is back to the header and one blank
    // row.
    QCOMPARE(g.rowCount(), 2);
    // Two saves and one delete are logged.
    QCOMPARE(logRows(f.db(), Funds::promiseSavedLog()), 2);
    QCOMPARE(logRows(f.db(), Funds::promiseDeletedLog()), 1);
}

// Creates the application object and runs every private slot; paymentByNumberRefusals runs once
// per row of its _data table.
QTEST_MAIN(TestMoneyWindows)
#include "tst_money_windows.moc"
