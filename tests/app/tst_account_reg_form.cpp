/*
 * Drives the account-book browser end to end against a scratch database filled by one fixture:
 * four books in the tree, bills or lines in the grid, the search tab, the new/edit/delete/print
 * buttons, and a clerk's full sale entered from the main window. Each test builds its own Fixture,
 * and the fixture's window() swaps the browser's modal hook for a recorder, so opened bill dialogs
 * are logged as text instead of blocking. The helpers find tree nodes by their shown text, click
 * them the way the form expects, and read grid rows without the fixed first column. Message boxes
 * are answered and recorded through RecordingMessages, and printing goes to a presenter the tests
 * install and then clear.
 */
#include "BooksFixture.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "books/TAccountRegForm.h"
#include "books/TBillForm.h"
#include "books/TBillListForm.h"
#include "books/ProductChooserBox.h"
#include "data/GridReportPrint.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/StringGrid.h"
#include "shell/ConnectionStore.h"
#include "shell/SecretStore.h"
#include "shell/TDM.h"
#include "shell/TMainForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Books;
using namespace BooksFixture;

namespace {

// Every bill is dated at this time of day, so the search tests can place a range end just before
// or at a bill's time on the same day.
const QTime BillTime(23, 33, 7, 700);
const QDate First(2024, 1, 10), Second(2024, 1, 11), Third(2024, 1, 12);

// A clerk and a boss, a supplier and a customer, two specifications and a
// trade: purchase P-1 with two lines and two returns (one line each), P-2
// without lines, sale S-1 with one line and its return. No bill is in the
// purchase-return book but P-1's.
struct Fixture
{
    // Holds the queued yes/no answers for questions and the text of every box shown; deletion
    // tests read it to check both the question and the result.
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    // Row ids returned by the inserts; tests use them to query or change exactly one employee,
    // party, specification or bill.
    qint64 clerk = 0, boss = 0, supplier = 0, customer = 0, juice = 0, gone = 0;
    // P-1 and its two returns share one number, which is what lets a purchase delete pull in its
    // returns and the number combo list P-1 only once.
    qint64 purchase = 0, firstReturn = 0, secondReturn = 0, otherPurchase = 0, sale = 0, saleReturn = 0;
    // The bill dialogs the browser opened: kind, new or edit, and the number shown.
    QStringList opened;
    // Optional callback run on each bill dialog after it has been recorded; while it is empty the
    // dialog is only recorded and then left.
    std::function<void(TBillForm &)> driveHeader;

    // globals() is reset before the database opens so that no state from an earlier test leaks in;
    // the user id is set because the form's writes and logs need a current user.
    Fixture()
    {
        globals() = Globals();
        globals().currentUserId = QStringLiteral("1");
        scratch.open(dm.POSADOConn);
        Database &db = dm.POSADOConn;
        clerk = addEmployee(db, QStringLiteral("张三"));
        boss = addEmployee(db, QStringLiteral("李四"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        juice = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        gone = addSpec(db, QStringLiteral("食品"), QStringLiteral("饼干"), QStringLiteral("苏打饼"), QStringLiteral("500g"));
        purchase = addBill(db, BillType::Purchase, QStringLiteral("P-1"), supplier, clerk, QDateTime(First, BillTime));
        firstReturn = addBill(db, BillType::PurchaseReturn, QStringLiteral("P-1"), supplier, clerk, QDateTime(Second, BillTime));
        secondReturn = addBill(db, BillType::PurchaseReturn, QStringLiteral("P-1"), supplier, boss, QDateTime(Third, BillTime));
        otherPurchase = addBill(db, BillType::Purchase, QStringLiteral("P-2"), supplier, boss, QDateTime(Second, BillTime));
        sale = addBill(db, BillType::Sale, QStringLiteral("S-1"), customer, clerk, QDateTime(Second, BillTime));
        saleReturn = addBill(db, BillType::CustomerReturn, QStringLiteral("S-1"), customer, clerk, QDateTime(Third, BillTime));
        // Line amounts are price × quantity × discount / 10: 12.5 × 4 × 8/10 = 40.00 and 1000.5 ×
        // 1 × 10/10 = 1000.50, giving P-1 its 1,040.50 total.
        addLine(db, purchase, juice, yuan("12.5"), 4, 8);
        addLine(db, purchase, gone, yuan("1000.5"), 1, 10);
        // Each return line is 12.5 × 1 × 8/10 = 10.00, so the two P-1 returns make 20.00 between
        // them.
        addLine(db, firstReturn, juice, yuan("12.5"), 1, 8);
        addLine(db, secondReturn, juice, yuan("12.5"), 1, 8);
        addLine(db, sale, juice, yuan("20"), 2, 10);
        addLine(db, saleReturn, juice, yuan("20"), 1, 10);
    }
    // Restores the default globals so that the user ids and names set here do not reach the next
    // test.
    ~Fixture() { globals() = Globals(); }

    Database &db() { return dm.POSADOConn; }
    // Runs a query that yields one number, used to count live lines or to read a bill's S_O_EXIST
    // flag.
    qint64 count(const QString &sql) { return scalar(db(), sql); }

    // Builds and shows the browser with its showModal hook replaced. The hook records "kind
    // new|edit number", where kind is the dialog's kind() as an int and number is Edit1's text, so
    // an empty number leaves a trailing space.
    std::unique_ptr<TAccountRegForm> window()
    {
        auto form = std::make_unique<TAccountRegForm>();
        form->showModal = [this](QDialog &d) {
            // Every dialog the browser opens in these tests is a bill header, so the cast throws
            // if some other dialog is opened.
            auto &header = dynamic_cast<TBillForm &>(d);
            opened << QStringLiteral("%1 %2 %3")
                          .arg(int(header.kind()))
                          .arg(header.isNewBill() ? QStringLiteral("new") : QStringLiteral("edit"))
                          .arg(header.Edit1->text());
            if (driveHeader)
                driveHeader(header);
        };
        form->show();
        return form;
    }
};

// Returns the book node whose text matches when no bill is given, otherwise the first child of
// that book with the bill's number; duplicate numbers such as the two P-1 returns therefore always
// resolve to the first one. Returns nullptr when nothing matches.
QTreeWidgetItem *node(TAccountRegForm &form, const QString &book, const QString &bill = QString())
{
    for (int i = 0; i < form.RzTreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = form.RzTreeView1->topLevelItem(i);
        if (top->text(0) != book)
            continue;
        if (bill.isEmpty())
            return top;
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->text(0) == bill)
                return top->child(j);
    }
    return nullptr;
}

// Selects a node and then calls the form's click handler directly, since setCurrentItem alone does
// not fire it; a missing node fails the test with the book/bill path as the message.
void click(TAccountRegForm &form, const QString &book, const QString &bill = QString())
{
    QTreeWidgetItem *item = node(form, book, bill);
    QVERIFY2(item, qPrintable(book + QLatin1Char('/') + bill));
    form.RzTreeView1->setCurrentItem(item);
    form.RzTreeView1Click();
}

// Lists a book's child texts in tree order; an unknown book gives an empty list rather than a
// failure.
QStringList billsOfBook(TAccountRegForm &form, const QString &book)
{
    QStringList texts;
    const QTreeWidgetItem *top = node(form, book);
    for (int j = 0; top && j < top->childCount(); ++j)
        texts << top->child(j)->text(0);
    return texts;
}

// Columns 1 on of a grid row (column 0 is the empty fixed one).
QStringList rowTexts(const StringGrid *grid, int row)
{
    QStringList texts;
    for (int c = 1; c < grid->colCount(); ++c)
        texts << grid->cell(c, row);
    return texts;
}

// Reads one column from row 1 down, skipping the title row, so a trailing total or empty row shows
// up as its own entry.
QStringList column(const StringGrid *grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->rowCount(); ++r)
        texts << grid->cell(col, r);
    return texts;
}

// Chooses the product as a clerk does: types part of its name over the
// last one (Chinese text comes as an input method's commit) and takes the
// first row offered.
void chooseProduct(TBillListForm &lines, const QString &typed)
{
    // selectAll makes the committed text replace the previous product name instead of adding to
    // it.
    QLineEdit *edit = lines.ComboBoxEx1->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // An input-method commit delivers the Chinese text in one event, which key clicks cannot do;
    // the combo's completer reacts to it as typed text.
    QInputMethodEvent event;
    event.setCommitString(typed);
    QCoreApplication::sendEvent(edit, &event);
    QAbstractItemView *popup = lines.ComboBoxEx1->completer()->popup();
    // Waits for the completer popup, then Down highlights its first row and Return accepts it.
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
}

// Types into an entry key by key, as on a keyboard without a number pad.
void type(QLineEdit *edit, const QString &text)
{
    // The entry is cleared first, so the typed text is its whole content.
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

QStringList liveBills(Database &db)
{
    // S_O_EXIST=0 marks a live bill, and deletions here set it to 1. Ordering by S_O_ID keeps
    // creation order, so results list as "type:number" in the order the fixture added them.
    Query q(db, QStringLiteral("SELECT S_O_TYPE, S_O_SERIAL FROM Orders WHERE S_O_EXIST=0 ORDER BY S_O_ID"));
    q.exec();
    QStringList bills;
    while (q.next())
        bills << QStringLiteral("%1:%2").arg(q.integer(QStringLiteral("S_O_TYPE"))).arg(q.text(QStringLiteral("S_O_SERIAL")));
    return bills;
}

} // namespace

class TestAccountRegForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnThePurchaseBook();
    void bookAndBillViews_data();
    void bookAndBillViews();
    void searchByDateRangeHandlerAndNumber();
    void editOpensThePickedBill();
    void newMenuOpensEachKind();
    void deleteFromThePurchaseBookTakesTheReturns();
    void deleteOneLine();
    void deleteAWholeBookCountsFirst();
    void deleteAndPrintNeedATreeNode();
    void printsTheGridFromItsSecondColumn();
    void clerkEntersCorrectsAndPrintsASale();
};

// The form opens on the first book in bill view: its two bills, then a total row, under a 15-pixel
// fixed column.
void TestAccountRegForm::opensOnThePurchaseBook()
{
    Fixture f;
    auto form = f.window();
    QCOMPARE(form->windowTitle(), QStringLiteral("帐簿明细"));
    QCOMPARE(form->RzPageControl1->tabText(0), QStringLiteral("帐簿浏览"));
    QCOMPARE(form->RzPageControl1->tabText(1), QStringLiteral("搜索"));
    QStringList books;
    for (int i = 0; i < form->RzTreeView1->topLevelItemCount(); ++i)
        books << form->RzTreeView1->topLevelItem(i)->text(0);
    QCOMPARE(books, QStringList({QStringLiteral("进货明细"), QStringLiteral("进货退货"), QStringLiteral("销售明细"),
                                 QStringLiteral("销售退货")}));
    QCOMPARE(billsOfBook(*form, QStringLiteral("进货明细")), QStringList({QStringLiteral("P-1"), QStringLiteral("P-2")}));
    QCOMPARE(billsOfBook(*form, QStringLiteral("进货退货")), QStringList({QStringLiteral("P-1"), QStringLiteral("P-1")}));
    QCOMPARE(billsOfBook(*form, QStringLiteral("销售退货")), QStringList({QStringLiteral("S-1")}));

    StringGrid *grid = form->RzStringGrid1;
    QCOMPARE(form->view(), TAccountRegForm::View::Bills);
    QCOMPARE(grid->colWidth(0), 15);
    QCOMPARE(rowTexts(grid, 0), QStringList({QStringLiteral("单据编号"), QStringLiteral("经手人"), QStringLiteral("合计金额"),
                                             QStringLiteral("开出时间"), QStringLiteral("供货商")}));
    QCOMPARE(grid->rowCount(), 4);
    // The total shows thousands separators and a currency sign: 40.00 + 1,000.50 = 1,040.50.
    QCOMPARE(rowTexts(grid, 1), QStringList({QStringLiteral("P-1"), QStringLiteral("张三"), QStringLiteral("￥1,040.50"),
                                             QStringLiteral("2024-01-10 23:33:07"), QStringLiteral("丁厂")}));
    // A bill without lines totals nothing.
    QCOMPARE(rowTexts(grid, 2).mid(0, 3), QStringList({QStringLiteral("P-2"), QStringLiteral("李四"), QStringLiteral("￥000.00")}));
    // The last row holds the book's grand total; with P-2 totalling zero it equals P-1's 1,040.50.
    QCOMPARE(rowTexts(grid, 3), QStringList({QString(), QStringLiteral("合计金额："), QStringLiteral("￥1,040.50"), QString(),
                                             QString()}));
    // Nothing is picked until a grid cell is selected, even though the grid shows rows.
    QVERIFY(form->pick().isNone());
}

void TestAccountRegForm::bookAndBillViews_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("bill");
    // Each expected row omits the fixed column 0, so row 0 is the titles and the last row is the
    // total line when there is one.
    QTest::addColumn<QList<QStringList>>("rows");
    const QStringList billTitles{QStringLiteral("单据编号"), QStringLiteral("经手人"), QStringLiteral("合计金额"),
                                 QStringLiteral("开出时间"), QStringLiteral("客户名称")};
    // The names count grid columns including the fixed one: 5 empty cells for the 6-column bill
    // view and 7 for the 8-column line view.
    const QStringList empty6(5), empty8(7);
    // S-1 totals 20 × 2 × 10/10 = 40.00, and the sales book's total row repeats it because it is
    // the only sale.
    QTest::newRow("sales book") << QStringLiteral("销售明细") << QString()
                                << QList<QStringList>{billTitles,
                                                      {QStringLiteral("S-1"), QStringLiteral("张三"), QStringLiteral("￥040.00"),
                                                       QStringLiteral("2024-01-11 23:33:07"), QStringLiteral("甲公司")},
                                                      {QString(), QStringLiteral("合计金额："), QStringLiteral("￥040.00"),
                                                       QString(), QString()}};
    // The number's two returns come together; a line's product that left
    // the catalogue shows its three backslashes.
    QTest::newRow("returns of one number") << QStringLiteral("进货退货") << QStringLiteral("P-1")
                                           << QList<QStringList>{
                                                  {QStringLiteral("编号"), QStringLiteral("产品名称"), QStringLiteral("价格"),
                                                   QStringLiteral("数量"), QStringLiteral("折扣"), QStringLiteral("金额"),
                                                   QStringLiteral("供货商")},
                                                  {QStringLiteral("3"), QStringLiteral("饮料\\果汁\\橙汁\\1L"),
                                                   QStringLiteral("￥012.50"), QStringLiteral("1"), QStringLiteral("8"),
                                                   QStringLiteral("￥010.00"), QStringLiteral("丁厂")},
                                                  {QStringLiteral("4"), QStringLiteral("饮料\\果汁\\橙汁\\1L"),
                                                   QStringLiteral("￥012.50"), QStringLiteral("1"), QStringLiteral("8"),
                                                   QStringLiteral("￥010.00"), QStringLiteral("丁厂")},
                                                  {QString(), QString(), QStringLiteral("小计金额："), QString(), QString(),
                                                   QStringLiteral("￥020.00"), QString()}};
    // Every row of this test removes the "gone" specification first, so P-1's second line keeps
    // its amount but its product name comes out as three backslashes with empty parts.
    QTest::newRow("line of a specification gone")
        << QStringLiteral("进货明细") << QStringLiteral("P-1")
        << QList<QStringList>{{QStringLiteral("编号"), QStringLiteral("产品名称"), QStringLiteral("价格"), QStringLiteral("数量"),
                               QStringLiteral("折扣"), QStringLiteral("金额"), QStringLiteral("供货商")},
                              {QStringLiteral("1"), QStringLiteral("饮料\\果汁\\橙汁\\1L"), QStringLiteral("￥012.50"),
                               QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("￥040.00"), QStringLiteral("丁厂")},
                              {QStringLiteral("2"), QStringLiteral("\\\\\\"), QStringLiteral("￥1,000.50"), QStringLiteral("1"),
                               QStringLiteral("10"), QStringLiteral("￥1,000.50"), QStringLiteral("丁厂")},
                              {QString(), QString(), QStringLiteral("小计金额："), QString(), QString(),
                               QStringLiteral("￥1,040.50"), QString()}};
    // Without rows: the titles and one empty row, no total line.
    QTest::newRow("bill without lines") << QStringLiteral("进货明细") << QStringLiteral("P-2")
                                        << QList<QStringList>{{QStringLiteral("编号"), QStringLiteral("产品名称"),
                                                               QStringLiteral("价格"), QStringLiteral("数量"),
                                                               QStringLiteral("折扣"), QStringLiteral("金额"),
                                                               QStringLiteral("供货商")},
                                                              empty8};
    // Only this row hides the customer returns (type 4), so the book has no bills and shows just
    // the titles and one empty row.
    QTest::newRow("book without bills") << QStringLiteral("销售退货") << QString()
                                        << QList<QStringList>{{QStringLiteral("单据编号"), QStringLiteral("经手人"),
                                                               QStringLiteral("合计金额"), QStringLiteral("开出时间"),
                                                               QStringLiteral("客户名称")},
                                                              empty6};
}

void TestAccountRegForm::bookAndBillViews()
{
    QFETCH(QString, book);
    QFETCH(QString, bill);
    QFETCH(QList<QStringList>, rows);
    Fixture f;
    // Setting S_O_EXIST=1 hides a bill the same way a delete does, which is how the book is made
    // empty without removing rows.
    if (book == QStringLiteral("销售退货"))
        Query(f.db(), QStringLiteral("UPDATE Orders SET S_O_EXIST=1 WHERE S_O_TYPE=4")).exec();
    Query(f.db(), QStringLiteral("DELETE FROM ProductSpec WHERE PSC_ID=:id")).bind(QStringLiteral(":id"), f.gone).exec();
    auto form = f.window();
    // Refreshing reloads the tree and grid from the changed tables before the node is clicked.
    form->ToolButton5->trigger(); // 刷新
    click(*form, book, bill);
    // A book node shows bills; a bill node shows that bill's lines.
    QCOMPARE(form->view(), bill.isEmpty() ? TAccountRegForm::View::Bills : TAccountRegForm::View::Lines);
    QCOMPARE(form->RzStringGrid1->rowCount(), int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rowTexts(form->RzStringGrid1, r), rows[r]);
}

void TestAccountRegForm::searchByDateRangeHandlerAndNumber()
{
    Fixture f;
    auto form = f.window();
    // ComboBox2 starts empty until a book is chosen in ComboBox3; FromDate starts at a fixed
    // default date and time.
    QCOMPARE(form->ComboBox3->currentText(), QStringLiteral("进货明细"));
    QCOMPARE(form->FromDate->dateTime(), QDateTime(QDate(2003, 1, 1), QTime(22, 41, 36)));
    QCOMPARE(form->ComboBox2->count(), 0);

    form->RzPageControl1->setCurrentIndex(1);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("不具体指定"));
    QCOMPARE(form->ComboBox1->count(), 3);
    // The To picker starts at the current time, within a minute.
    QVERIFY(qAbs(form->ToDate->dateTime().secsTo(QDateTime::currentDateTime())) < 60);

    // The range takes the pickers' times of day: a bill dated later on the
    // To picker's day is left out.
    form->ComboBox3->setCurrentIndex(2); // 进货退货
    // After choosing the return book the number combo holds "unspecified" plus P-1 once, even
    // though two returns carry that number.
    QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("不具体指定"));
    QCOMPARE(form->ComboBox2->count(), 2); // P-1 once
    form->FromDate->setDateTime(QDateTime(First, QTime(0, 0)));
    // The range ends at 12:00 on the third day, before the second return's 23:33:07, so only the
    // first return (day two) is found, followed by an empty total-row time cell.
    form->ToDate->setDateTime(QDateTime(Third, QTime(12, 0)));
    form->SpeedButton1->click();
    QCOMPARE(column(form->RzStringGrid1, 4), QStringList({QStringLiteral("2024-01-11 23:33:07"), QString()}));
    // The single result totals 12.5 × 1 × 8/10 = 10.00.
    QCOMPARE(form->RzStringGrid1->cell(3, 2), QStringLiteral("￥010.00"));
    // With the To time set to the bill time itself, the second return falls inside the range as
    // well.
    form->ToDate->setDateTime(QDateTime(Third, BillTime));
    form->SpeedButton1->click();
    QCOMPARE(column(form->RzStringGrid1, 1), QStringList({QStringLiteral("P-1"), QStringLiteral("P-1"), QString()}));

    // The handler and the number narrow it further.
    form->ComboBox1->setCurrentIndex(2); // 李四
    form->SpeedButton1->click();
    QCOMPARE(column(form->RzStringGrid1, 2), QStringList({QStringLiteral("李四"), QStringLiteral("合计金额：")}));
    form->ComboBox3->setCurrentIndex(0); // 进货明细
    // Back on the purchase book with any handler, number index 2 picks P-2, the second number
    // after "unspecified".
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox2->setCurrentIndex(2); // P-2
    form->SpeedButton1->click();
    QCOMPARE(column(form->RzStringGrid1, 1), QStringList({QStringLiteral("P-2"), QString()}));
    // Nothing in the range: the titles and an empty row.
    form->FromDate->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    form->ToDate->setDateTime(QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    form->SpeedButton1->click();
    QCOMPARE(form->RzStringGrid1->rowCount(), 2);
    QCOMPARE(form->RzStringGrid1->cell(1, 0), QStringLiteral("单据编号"));
}

void TestAccountRegForm::editOpensThePickedBill()
{
    Fixture f;
    auto form = f.window();
    // Edit with nothing picked opens no dialog.
    form->ToolButton2->trigger();
    QVERIFY(f.opened.isEmpty());

    click(*form, QStringLiteral("进货明细"));
    // Grid row 2 is P-2, the second bill; the edit dialog opens on that bill with kind 0.
    form->RzStringGrid1->selectCell(1, 2);
    QCOMPARE(form->pick().kind(), BookPick::Kind::Bill);
    form->ToolButton2->trigger();
    QCOMPARE(f.opened, QStringList({QStringLiteral("0 edit P-2")}));

    // On a bill node nothing is picked until a line is.
    click(*form, QStringLiteral("进货退货"), QStringLiteral("P-1"));
    form->ToolButton2->trigger();
    QCOMPARE(f.opened.size(), 1);
    // Row 2 of the lines view is the second return's line, so the edit opens that return (kind 2)
    // rather than the first P-1 return.
    form->RzStringGrid1->selectCell(2, 2);
    QCOMPARE(form->pick().kind(), BookPick::Kind::Line);
    // A double click on a picked line opens the same edit as the toolbar button.
    form->RzStringGrid1DblClick();
    QCOMPARE(f.opened.last(), QStringLiteral("2 edit P-1"));
    // The total line picks nothing.
    form->RzStringGrid1->selectCell(1, 3);
    QVERIFY(form->pick().isNone());
    form->ToolButton2->trigger();
    QCOMPARE(f.opened.size(), 2);
}

void TestAccountRegForm::newMenuOpensEachKind()
{
    Fixture f;
    auto form = f.window();
    // The New button drops down PopupMenu1, whose 退货 entry is a submenu holding N4 and N5.
    QCOMPARE(form->ToolButton1->menu(), form->PopupMenu1);
    QCOMPARE(form->N3->text(), QStringLiteral("退货"));
    QCOMPARE(form->N3->menu()->actions(), QList<QAction *>({form->N4, form->N5}));
    click(*form, QStringLiteral("销售明细"));
    form->RzStringGrid1->selectCell(1, 1);
    // All four entries are triggered with a sale picked, to show that the pick does not turn a new
    // bill into an edit.
    for (QAction *item : {form->N1, form->N2, form->N4, form->N5})
        item->trigger();
    // New bills whatever is picked; a return shows no number entry.
    QCOMPARE(f.opened, QStringList({QStringLiteral("0 new "), QStringLiteral("1 new "), QStringLiteral("3 new "),
                                    QStringLiteral("2 new ")}));
}

void TestAccountRegForm::deleteFromThePurchaseBookTakesTheReturns()
{
    Fixture f;
    auto form = f.window();
    click(*form, QStringLiteral("进货明细"));
    form->RzStringGrid1->selectCell(1, 1); // P-1
    // The first answer is no: the question states the count, yet nothing is deleted and all six
    // bills stay live.
    f.boxes.answers = {false};
    form->ToolButton3->trigger();
    // Deleting P-1 from the purchase book counts P-1 and its two returns (3 bills) and their 2 + 1
    // + 1 = 4 lines.
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除\n将删除 3 张帐单及其 4 条明细")}));
    QCOMPARE(liveBills(f.db()).size(), 6);

    f.boxes.shown.clear();
    f.boxes.answers = {true};
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除\n将删除 3 张帐单及其 4 条明细"),
                                         QStringLiteral("information: 数据删除成功\n共删除 3 张帐单及其 4 条明细")}));
    // Only P-2 and the two S-1 bills survive, and the sale and its return keep their one line
    // each, so two live lines remain.
    QCOMPARE(liveBills(f.db()), QStringList({QStringLiteral("1:P-2"), QStringLiteral("3:S-1"), QStringLiteral("4:S-1")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE AL_EXIST=0")), 2);
    // One log entry is written for the bill delete, not one per bill.
    QCOMPARE(logRows(f.db(), QStringLiteral("删除帐单中的单号")), 1);
    // The tree shows the bill until 刷新.
    QCOMPARE(billsOfBook(*form, QStringLiteral("进货明细")).size(), 2);
    form->ToolButton5->trigger();
    QCOMPARE(billsOfBook(*form, QStringLiteral("进货明细")), QStringList({QStringLiteral("P-2")}));
    QVERIFY(billsOfBook(*form, QStringLiteral("进货退货")).isEmpty());
}

void TestAccountRegForm::deleteOneLine()
{
    Fixture f;
    auto form = f.window();
    // On a bill node without a picked line the whole bill goes.
    click(*form, QStringLiteral("销售退货"), QStringLiteral("S-1"));
    f.boxes.answers = {true};
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除")}));
    // The bill's S_O_EXIST flag is now 1.
    QCOMPARE(f.count(QStringLiteral("SELECT S_O_EXIST FROM Orders WHERE S_O_ID=%1").arg(f.saleReturn)), 1);

    f.boxes.shown.clear();
    click(*form, QStringLiteral("进货明细"), QStringLiteral("P-1"));
    // Row 2 of P-1's lines is the second line; only that line goes, leaving one live line while
    // P-1 itself stays live.
    form->RzStringGrid1->selectCell(3, 2);
    f.boxes.answers = {true};
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE AL_EXIST=0 AND AL_O_ID=%1").arg(f.purchase)), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT S_O_EXIST FROM Orders WHERE S_O_ID=%1").arg(f.purchase)), 0);
    // Both a line-delete log and the earlier bill-delete log exist, one of each.
    QCOMPARE(logRows(f.db(), QStringLiteral("删除帐单中的明细")), 1);
    QCOMPARE(logRows(f.db(), QStringLiteral("删除帐单中的单号")), 1);

    // The same line again: gone already, nothing asked or logged.
    f.boxes.shown.clear();
    // The same cell is still selected, but its line is already gone, so no question is asked and
    // no second log entry is written.
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown,
             QStringList({QStringLiteral("information: 没有删除任何记录：所选记录已不存在，可能已被其他用户删除")}));
    QCOMPARE(logRows(f.db(), QStringLiteral("删除帐单中的明细")), 1);
}

void TestAccountRegForm::deleteAWholeBookCountsFirst()
{
    Fixture f;
    auto form = f.window();
    // The sales book takes the customer returns along.
    click(*form, QStringLiteral("销售明细"));
    f.boxes.answers = {true};
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除\n将删除 2 张帐单及其 2 条明细"),
                                         QStringLiteral("information: 数据删除成功\n共删除 2 张帐单及其 2 条明细")}));
    QCOMPARE(liveBills(f.db()).filter(QStringLiteral("S-1")), QStringList());
    QCOMPARE(liveBills(f.db()).size(), 4);

    // A return book deletes its own bills only.
    f.boxes.shown.clear();
    // The purchase-return book deletes only its two returns and leaves both purchases live.
    click(*form, QStringLiteral("进货退货"));
    f.boxes.answers = {true};
    form->ToolButton3->trigger();
    QCOMPARE(liveBills(f.db()), QStringList({QStringLiteral("1:P-1"), QStringLiteral("1:P-2")}));
    // An empty book has nothing to delete and asks nothing.
    f.boxes.shown.clear();
    // The tree still shows the return book; with nothing live in it there is no question, only a
    // notice that nothing was deleted.
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 没有删除任何记录")}));
}

void TestAccountRegForm::deleteAndPrintNeedATreeNode()
{
    Fixture f;
    auto form = f.window();
    QList<GridReport> printed;
    // Installs a presenter that records each report instead of printing it; it is cleared again
    // before the checks.
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    // With no tree node chosen, delete and print do nothing.
    form->ToolButton3->trigger();
    form->ToolButton6->trigger();
    // A search shows bills, but without a tree node no row is picked and
    // nothing is deleted or printed.
    form->RzPageControl1->setCurrentIndex(1);
    // The default search covers every purchase bill: titles, P-1, P-2 and the total row.
    form->SpeedButton1->click();
    QCOMPARE(form->RzStringGrid1->rowCount(), 4);
    form->RzStringGrid1->selectCell(1, 1);
    QVERIFY(form->pick().isNone());
    form->ToolButton2->trigger();
    form->ToolButton3->trigger();
    form->ToolButton6->trigger();
    // The presenter is cleared before the checks so that a failing check does not leave it
    // installed for later tests.
    setGridReportPresenter({});
    QVERIFY(printed.isEmpty());
    QVERIFY(f.opened.isEmpty());
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(liveBills(f.db()).size(), 6);
}

void TestAccountRegForm::printsTheGridFromItsSecondColumn()
{
    Fixture f;
    auto form = f.window();
    QList<GridReport> printed;
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    click(*form, QStringLiteral("进货明细"));
    form->ToolButton6->trigger();
    click(*form, QStringLiteral("进货明细"), QStringLiteral("P-1"));
    // Prints are taken from the book view, from P-1's line view, and from a search result while
    // the tree still sits on P-1.
    form->ToolButton6->trigger();
    // The choice follows the tree, even under a search's result.
    form->RzPageControl1->setCurrentIndex(1);
    form->SpeedButton1->click();
    form->ToolButton6->trigger();
    setGridReportPresenter({});
    QCOMPARE(printed.size(), 3);

    QCOMPARE(printed[0].layout.title, QStringLiteral("_________________帐簿登记浏览报表"));
    // The report drops the fixed column, so the 6-column grid prints 5 cells per row and its rows
    // match rowTexts.
    QCOMPARE(printed[0].layout.cellCount(), 5);
    QCOMPARE(printed[0].rows.size(), 4); // titles, two bills, the total line
    QCOMPARE(printed[0].rows[0], rowTexts(form->RzStringGrid1, 0));
    QCOMPARE(printed[0].rows[1].value(0), QStringLiteral("P-1"));
    QCOMPARE(printed[0].rows[3].value(1), QStringLiteral("合计金额："));
    QCOMPARE(printed[0].rows[3].value(2), QStringLiteral("￥1,040.50"));

    QCOMPARE(printed[1].layout.title, QStringLiteral("_________________帐簿登记浏览报表"));
    // P-1's line view prints 7 cells: two lines, the title row and the subtotal row, which holds
    // 1,040.50 in the amount cell.
    QCOMPARE(printed[1].layout.cellCount(), 7);
    QCOMPARE(printed[1].rows.size(), 4);
    QCOMPARE(printed[1].rows[0].value(0), QStringLiteral("编号"));
    QCOMPARE(printed[1].rows[0].value(6), QStringLiteral("供货商"));
    QCOMPARE(printed[1].rows[3].value(5), QStringLiteral("￥1,040.50"));

    // The layout comes from the tree node (P-1's 7-cell lines view) while the rows come from the
    // grid, which now holds the search's bill titles.
    QCOMPARE(printed[2].layout.cellCount(), 7);
    QCOMPARE(printed[2].rows[0].value(0), QStringLiteral("单据编号"));
}

// From the main window's menu: a new sale of three lines, found again after
// 刷新, corrected (a line changed, a line deleted) and printed.
void TestAccountRegForm::clerkEntersCorrectsAndPrintsASale()
{
    Fixture f;
    // The main window's login state is filled in directly instead of through a login.
    globals().currentUserName = QStringLiteral("张三");
    globals().currentUserRole = QStringLiteral("管理员");
    QTemporaryDir dir;
    NoSecretStore secrets;
    // The connection settings go to an INI file in a temporary directory, so the test reads and
    // writes no real settings.
    ConnectionStore store{std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirevo.conf")), QSettings::IniFormat),
                          secrets};
    TMainForm main(store);
    main.show();
    main.action(QStringLiteral("ACCOUNT"))->trigger();
    // The browser is found in the main window's child slot 21 once the ACCOUNT action has opened
    // it as a tab.
    auto *books = qobject_cast<TAccountRegForm *>(main.child(21));
    QVERIFY(books);
    QCOMPARE(books->objectName(), QStringLiteral("AccountRegForm"));
    QCOMPARE(main.TabSet1->tabText(0), QStringLiteral("帐簿明细"));
    // Opening the window writes one log entry.
    QCOMPARE(logRows(f.db(), QStringLiteral("登陆帐簿明细明细")), 1);

    QStringList subtotals; // each line dialog's subtotal as it closed
    // Runs inside the lines dialog: adds three lines and records the subtotal before closing it.
    std::function<void(TBillListForm &)> enterLines = [&](TBillListForm &lines) {
        lines.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lines));
        chooseProduct(lines, QStringLiteral("橙汁"));
        type(lines.Edit1, QStringLiteral("12.5")); // the main keyboard's full stop
        type(lines.Edit2, QStringLiteral("4"));
        type(lines.Edit3, QStringLiteral("8"));
        lines.SpeedButton1->click();
        chooseProduct(lines, QStringLiteral("苏打"));
        type(lines.Edit1, QStringLiteral("1000"));
        // The second price ends in a keypad full stop and digit, checking that both keyboards give
        // 1000.5.
        QTest::keyClick(lines.Edit1, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(lines.Edit1, Qt::Key_5, Qt::KeypadModifier);
        type(lines.Edit2, QStringLiteral("1"));
        type(lines.Edit3, QStringLiteral("10"));
        lines.SpeedButton1->click();
        chooseProduct(lines, QStringLiteral("橙汁"));
        type(lines.Edit1, QStringLiteral("3"));
        type(lines.Edit2, QStringLiteral("2"));
        // The third line is 3 × 2 × 9.5/10 = 5.70, so the subtotal is 40.00 + 1,000.50 + 5.70 =
        // 1,046.20.
        type(lines.Edit3, QStringLiteral("9.5"));
        lines.SpeedButton1->click();
        QCOMPARE(column(lines.RzStringGrid1, 6), QStringList({QStringLiteral("￥040.00"), QStringLiteral("￥1,000.50"),
                                                              QStringLiteral("￥005.70"), QStringLiteral("￥1,046.20")}));
        subtotals << lines.RzStringGrid1->cell(6, 4);
        lines.SpeedButton2->click();
    };
    std::function<void(TBillListForm &)> correctLines = [&](TBillListForm &lines) {
        lines.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lines));
        StringGrid *grid = lines.RzStringGrid1;
        // Grid row n, counted with the title row as 0, is model row n−1, so the click lands on the
        // cell's centre in the first data column.
        const auto clickRow = [grid](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        clickRow(1);
        QCOMPARE(lines.Edit1->text(), QStringLiteral("12.50"));
        type(lines.Edit2, QStringLiteral("5"));
        lines.SpeedButton1->click();
        QCOMPARE(grid->cell(6, 1), QStringLiteral("￥050.00"));
        clickRow(3);
        lines.SpeedButton3->click();
        subtotals << grid->cell(6, 3);
        lines.SpeedButton2->click();
    };
    // The header hook branches on new versus edit, installs the matching lines routine as the
    // header's own modal hook, then clicks SpeedButton1 so the header goes on to its lines dialog.
    books->showModal = [&](QDialog &d) {
        auto &header = dynamic_cast<TBillForm &>(d);
        header.show();
        if (header.isNewBill()) {
            QCOMPARE(header.RzGroupBox1->title(), QStringLiteral("销售登记"));
            type(header.Edit1, QStringLiteral("S-100"));
            header.ComboBox2->setCurrentIndex(0); // 甲公司
            header.showModal = [&](QDialog &l) { enterLines(dynamic_cast<TBillListForm &>(l)); };
        } else {
            QCOMPARE(header.RzGroupBox1->title(), QStringLiteral("销售帐单登记修改"));
            QCOMPARE(header.Edit1->text(), QStringLiteral("S-100"));
            // When editing, the bill number is shown but cannot be changed.
            QVERIFY(!header.Edit1->isEnabled());
            header.showModal = [&](QDialog &l) { correctLines(dynamic_cast<TBillListForm &>(l)); };
        }
        header.SpeedButton1->click();
    };

    books->N2->trigger(); // 新增 › 销售
    QCOMPARE(subtotals, QStringList({QStringLiteral("￥1,046.20")}));
    // The browser is not refilled until 刷新.
    QCOMPARE(billsOfBook(*books, QStringLiteral("销售明细")), QStringList({QStringLiteral("S-1")}));
    books->ToolButton5->trigger();
    QCOMPARE(billsOfBook(*books, QStringLiteral("销售明细")), QStringList({QStringLiteral("S-1"), QStringLiteral("S-100")}));
    click(*books, QStringLiteral("销售明细"));
    QCOMPARE(rowTexts(books->RzStringGrid1, 2).mid(0, 3),
             QStringList({QStringLiteral("S-100"), QStringLiteral("张三"), QStringLiteral("￥1,046.20")}));
    // The book total adds S-1's 40.00 to S-100's 1,046.20 for 1,086.20.
    QCOMPARE(books->RzStringGrid1->cell(3, 3), QStringLiteral("￥1,086.20"));

    // Row 2 is S-100, the bill just saved; editing it runs correctLines.
    books->RzStringGrid1->selectCell(1, 2);
    books->ToolButton2->trigger(); // 编辑
    QCOMPARE(subtotals.last(), QStringLiteral("￥1,050.50"));
    click(*books, QStringLiteral("销售明细"), QStringLiteral("S-100"));
    QCOMPARE(column(books->RzStringGrid1, 2), QStringList({QStringLiteral("饮料\\果汁\\橙汁\\1L"),
                                                           QStringLiteral("食品\\饼干\\苏打饼\\500g"), QString()}));
    QCOMPARE(books->RzStringGrid1->cell(6, 3), QStringLiteral("￥1,050.50"));

    QList<GridReport> printed;
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    books->ToolButton6->trigger();
    setGridReportPresenter({});
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].rows.size(), 4);
    // The printed subtotal row carries the corrected 1,050.50 in its amount cell.
    QCOMPARE(printed[0].rows[3].value(5), QStringLiteral("￥1,050.50"));

    // No message box appears during the whole flow; if one does, the failure lists them all.
    QVERIFY2(f.boxes.shown.isEmpty(), qPrintable(f.boxes.shown.join(QLatin1Char('\n'))));
    QCOMPARE(logRows(f.db(), QStringLiteral("更新帐单信息操作")), 2);
    QCOMPARE(logRows(f.db(), QStringLiteral("更新帐单明细信息")), 4);
    books->ToolButton10->trigger(); // 关闭
    // Closing the browser removes its tab, which happens asynchronously, hence the retrying
    // compare.
    QTRY_COMPARE(main.TabSet1->count(), 0);
}

QTEST_MAIN(TestAccountRegForm)
#include "tst_account_reg_form.moc"
