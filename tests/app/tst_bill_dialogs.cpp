/*
 * Tests the bill header dialog (TBillForm) and the bill line dialog (TBillListForm) against a
 * scratch database seeded by Fixture. A header dialog checks its entries in a fixed order, writes
 * or updates one Orders row and a log row, sets globals().currentBill and billKind, and then hands
 * over to a line dialog. Fixture swaps that modal hand-over for a hook that records the line
 * dialog's number and handler and may drive it. Line dialogs add, change and delete AccoutList
 * rows, keep the grids and subtotals in step, and refuse a save once another connection has
 * changed the row. Each refused entry is recorded as one information message and leaves the typed
 * entries in place.
 */
#include "BooksFixture.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "books/BillHeader.h"
#include "books/ProductChooserBox.h"
#include "books/TBillForm.h"
#include "books/TBillListForm.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/StringGrid.h"
#include "shell/TDM.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Books;
using namespace BooksFixture;

namespace {

// The time of day 23:33:07.700 comes back in the stored dates checked below, so the tests can tell
// which time a save used.
const QDateTime BillDay(QDate(2024, 3, 15), QTime(23, 33, 7, 700));

// Two employees, two suppliers, two customers and three specifications.
struct Fixture
{
    // Declared first, so it is built before the dialogs and catches every box they raise.
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    qint64 clerk = 0, boss = 0, supplier = 0, otherSupplier = 0, customer = 0, otherCustomer = 0;
    qint64 orange = 0, apple = 0, cracker = 0;
    // The line dialogs the header dialogs handed over to, as they showed.
    QStringList linesOpened;
    // Left empty by most tests; when set, it runs on each line dialog the header hands over to,
    // while that dialog still exists.
    std::function<void(TBillListForm &)> driveLines;

    Fixture()
    {
        // The dialogs write the current bill and bill kind into globals(), so they are reset here
        // and in the destructor; no test then sees another test's bill or user.
        globals() = Globals();
        globals().currentUserId = QStringLiteral("1");
        scratch.open(dm.POSADOConn);
        Database &db = dm.POSADOConn;
        clerk = addEmployee(db, QStringLiteral("张三"));
        boss = addEmployee(db, QStringLiteral("李四"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        otherSupplier = addSupplier(db, QStringLiteral("戊厂"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        otherCustomer = addCustomer(db, QStringLiteral("乙公司"));
        orange = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("橙汁"), QStringLiteral("1L"));
        apple = addSpec(db, QStringLiteral("饮料"), QStringLiteral("果汁"), QStringLiteral("苹果汁"), QStringLiteral("2L"));
        cracker = addSpec(db, QStringLiteral("食品"), QStringLiteral("饼干"), QStringLiteral("苏打饼"), QStringLiteral("500g"));
    }
    ~Fixture() { globals() = Globals(); }

    Database &db() { return dm.POSADOConn; }
    qint64 partnerFor(BillType type) const { return tradesWithSupplier(type) ? supplier : customer; }
    qint64 count(const QString &sql) { return scalar(db(), sql); }

    // The header dialog, its hand-over recorded instead of shown.
    std::unique_ptr<TBillForm> header(BillKind kind, EditorTarget target = EditorTarget::newRecord())
    {
        auto form = std::make_unique<TBillForm>(kind, target);
        // Replaces the modal run of the line dialog: the serial (Label2) and handler (Label4) are
        // recorded as "serial/handler", e.g. "N-2/李四", and the dialog is never executed.
        form->showModal = [this](QDialog &d) {
            auto &lines = dynamic_cast<TBillListForm &>(d);
            linesOpened << lines.Label2->text() + QLatin1Char('/') + lines.Label4->text();
            if (driveLines)
                driveLines(lines);
        };
        return form;
    }

    TBillListForm lines(qint64 billId, BillKind kind)
    {
        // Only the serial is read back; the handler name and date given to the line dialog are
        // fixed values, so its labels do not depend on what addBill stored.
        Query q(db(), QStringLiteral("SELECT S_O_SERIAL FROM Orders WHERE S_O_ID=:id"));
        q.bind(QStringLiteral(":id"), billId).exec();
        q.next();
        return TBillListForm(TOrder{q.text(QStringLiteral("S_O_SERIAL")), QStringLiteral("张三"), BillDay,
                                    QString::number(billId)},
                             kind);
    }
};

QStringList comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Column 1..7 of a grid row, as shown.
QStringList rowTexts(const StringGrid *grid, int row)
{
    QStringList texts;
    // Column 0 is skipped.
    for (int c = 1; c < grid->colCount(); ++c)
        texts << grid->cell(c, row);
    return texts;
}

// Picks a line as a click on its row does.
void clickRow(TBillListForm &form, StringGrid *grid, int row)
{
    // Column 2 holds the product name; the click handler of the grid that was clicked then loads
    // that row into the entries.
    grid->selectCell(2, row);
    if (grid == form.RzStringGrid1)
        form.RzStringGrid1Click();
    else
        form.RzStringGrid2Click();
}

// Chinese text arrives as an input method's commit, not as key presses.
void typeByInputMethod(QWidget *widget, const QString &text)
{
    // Key presses cannot enter Chinese characters, so the text is delivered as one committed
    // input-method string.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

void enterLine(TBillListForm &form, qint64 specId, const QString &price, const QString &quantity, const QString &agio)
{
    // A spec id of 0 leaves the chooser with no product, which the first check of a line refuses.
    form.ComboBoxEx1->selectSpec(specId);
    form.Edit1->setText(price);
    form.Edit2->setText(quantity);
    form.Edit3->setText(agio);
}

} // namespace

class TestBillDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newHeaderShowsItsKind_data();
    void newHeaderShowsItsKind();
    void headerChecksInOrder_data();
    void headerChecksInOrder();
    void duplicateNumberRefusedDeletedNumberAccepted();
    void returnTakesNumberAndPartnerOfTheReturnedBill();
    void editShowsTheBillWithItsNumberLocked();
    void editOfAGoneBillAsksForWhatIsMissing();
    void staleHeaderSaveKeepsTheEntries();
    void closeWritesNothing();

    void newBillShowsEmptySubtotals_data();
    void newBillShowsEmptySubtotals();
    void lineChecksInOrder_data();
    void lineChecksInOrder();
    void linesAddedChangedAndDeleted();
    void lineOfASpecificationGoneAsksForAProduct();
    void returnLineStartsFromALineOfTheReturnedBill();
    void staleLineSaveKeepsTheEntries();
    void chooserNarrowsToTheTypedText();
};

void TestBillDialogs::newHeaderShowsItsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("purchase") << int(PurchaseKind) << QStringLiteral("进货登记") << QStringLiteral("供货商：")
                              << QStringList{QStringLiteral("丁厂"), QStringLiteral("戊厂")};
    QTest::newRow("sale") << int(SaleKind) << QStringLiteral("销售登记") << QStringLiteral("客户：")
                          << QStringList{QStringLiteral("甲公司"), QStringLiteral("乙公司")};
    // A return is chosen from the live bills it may return; its partner is theirs.
    QTest::newRow("purchase return") << int(PurchaseReturnKind) << QStringLiteral("进货-退货登记") << QString()
                                     << QStringList{QStringLiteral("P-1"), QStringLiteral("P-3")};
    QTest::newRow("customer return") << int(CustomerReturnKind) << QStringLiteral("销售-退货登记") << QString()
                                     << QStringList{QStringLiteral("S-1")};
}

void TestBillDialogs::newHeaderShowsItsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QStringList, list);
    Fixture f;
    addBill(f.db(), BillType::Purchase, QStringLiteral("P-1"), f.supplier, f.clerk, BillDay);
    // The trailing 1 marks the bill deleted, as the EXIST flags in the checks below treat 1.
    addBill(f.db(), BillType::Purchase, QStringLiteral("P-2"), f.supplier, f.clerk, BillDay, 1);
    addBill(f.db(), BillType::Purchase, QStringLiteral("P-3"), f.otherSupplier, f.clerk, BillDay);
    addBill(f.db(), BillType::Sale, QStringLiteral("S-1"), f.customer, f.clerk, BillDay);
    auto form = f.header(BillKind(kind));
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    QCOMPARE(form->RzGroupBox1->title(), caption);
    QCOMPARE(form->Label1->text(), QStringLiteral("单号："));
    QCOMPARE(comboItems(form->ComboBox1), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
    // A new header defaults to today's date, not to BillDay.
    QCOMPARE(form->DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(comboItems(form->ComboBox2), list);
    QCOMPARE(form->ComboBox2->currentIndex(), 0);
    QVERIFY(form->Edit1->isEnabled());
    // Returns hide the number entry and the partner label, because both come from the bill chosen
    // in ComboBox2.
    QCOMPARE(form->Edit1->isVisible(), !label.isEmpty());
    QCOMPARE(form->Label5->isVisible(), !label.isEmpty());
    if (!label.isEmpty())
        QCOMPARE(form->Label5->text(), label);
}

void TestBillDialogs::headerChecksInOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("withPartners");
    QTest::addColumn<QString>("message");
    const QString number = QStringLiteral("请输入具体的单号");
    const QString partner = QStringLiteral("请选择交易对象");
    QTest::newRow("purchase without number or supplier") << int(PurchaseKind) << QString() << false << number;
    QTest::newRow("purchase without supplier") << int(PurchaseKind) << QStringLiteral("P-9") << false << partner;
    QTest::newRow("sale without number") << int(SaleKind) << QString() << true << number;
    QTest::newRow("sale without customer") << int(SaleKind) << QStringLiteral("S-9") << false << partner;
    // With no live purchase to return, the number list is empty, so the number check fires even
    // though partners exist.
    QTest::newRow("purchase return, no purchase") << int(PurchaseReturnKind) << QString() << true << number;
    QTest::newRow("customer return, no sale") << int(CustomerReturnKind) << QString() << true << number;
}

void TestBillDialogs::headerChecksInOrder()
{
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(bool, withPartners);
    QFETCH(QString, message);
    Fixture f;
    // Marking every supplier and customer deleted empties the partner list, so the partner check
    // is reached once a number is given.
    if (!withPartners) {
        Query(f.db(), QStringLiteral("UPDATE Manufactory SET M_EXIST=1")).exec();
        Query(f.db(), QStringLiteral("UPDATE Customers SET C_EXIST=1")).exec();
    }
    auto form = f.header(BillKind(kind));
    form->Edit1->setText(number);
    form->Memo1->setPlainText(QStringLiteral("备注"));
    form->SpeedButton1->click();
    // Exactly one information box: the first failing check stops the save before the later ones
    // run.
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: ") + message}));
    QCOMPARE(form->Edit1->text(), number);
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("备注"));
    QVERIFY(f.linesOpened.isEmpty());
    // Nothing is accepted and no Orders or Logs row is written, yet the typed number and remark
    // stay for another try.
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Orders")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);
}

void TestBillDialogs::duplicateNumberRefusedDeletedNumberAccepted()
{
    Fixture f;
    addBill(f.db(), BillType::Sale, QStringLiteral("N-1"), f.customer, f.clerk, BillDay);
    addBill(f.db(), BillType::Purchase, QStringLiteral("N-2"), f.supplier, f.clerk, BillDay, 1);

    // Any live bill holds its number, a sale's too.
    auto first = f.header(PurchaseKind);
    // N-1 belongs to a sale, yet a purchase may not reuse it: the duplicate check looks at every
    // live bill whatever its type.
    first->Edit1->setText(QStringLiteral("N-1"));
    first->SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 帐簿中已经有单号为：N-1,请重新输入")}));
    QVERIFY(f.linesOpened.isEmpty());
    QCOMPARE(first->Edit1->text(), QStringLiteral("N-1"));

    // A number used only by deleted bills is free.
    first->Edit1->setText(QStringLiteral("N-2"));
    // Index 1 picks 李四 as handler and 戊厂 (otherSupplier) as partner, both checked in the stored
    // row below.
    first->ComboBox1->setCurrentIndex(1);
    first->ComboBox2->setCurrentIndex(1);
    first->SpeedButton1->click();
    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.linesOpened, QStringList({QStringLiteral("N-2/李四")}));
    QCOMPARE(first->result(), int(QDialog::Accepted));
    Query q(f.db(), QStringLiteral("SELECT S_O_ID, S_O_TYPE, S_O_C_ID, S_O_E_ID, S_O_DATE FROM Orders "
                                   "WHERE S_O_EXIST=0 AND S_O_SERIAL='N-2'"));
    q.exec();
    QVERIFY(q.next());
    // The stored row carries type 1 for this purchase and the partner and handler picked in the
    // combos.
    QCOMPARE(q.integer(QStringLiteral("S_O_TYPE")), 1);
    QCOMPARE(q.integer(QStringLiteral("S_O_C_ID")), f.otherSupplier);
    QCOMPARE(q.integer(QStringLiteral("S_O_E_ID")), f.boss);
    // The stored date is the picker's date, today, with the fixture's time of day rather than the
    // moment of saving.
    QCOMPARE(q.dateTime(QStringLiteral("S_O_DATE")), QDateTime(QDate::currentDate(), QTime(23, 33, 7, 700)));
    // The line dialog works on the row just written.
    QCOMPARE(globals().currentBill.id, QString::number(q.integer(QStringLiteral("S_O_ID"))));
    QCOMPARE(globals().currentBill.serial, QStringLiteral("N-2"));
    QCOMPARE(globals().billKind, int(PurchaseKind));
    // One save writes one log row under this operation name.
    QCOMPARE(logRows(f.db(), QStringLiteral("更新帐单信息操作")), 1);
}

void TestBillDialogs::returnTakesNumberAndPartnerOfTheReturnedBill()
{
    Fixture f;
    addBill(f.db(), BillType::Purchase, QStringLiteral("P-1"), f.supplier, f.clerk, BillDay);
    const qint64 second = addBill(f.db(), BillType::Purchase, QStringLiteral("P-2"), f.otherSupplier, f.clerk, BillDay);
    addLine(f.db(), second, f.orange, yuan("12.5"), 4, 8);
    QStringList grids;
    f.driveLines = [&](TBillListForm &lines) {
        grids << QString::number(lines.RzStringGrid1->rowCount()) << QString::number(lines.RzStringGrid2->rowCount());
        // The second grid, which holds the return's own lines, is shown for a return.
        QVERIFY(lines.RzStringGrid2->isVisibleTo(&lines));
    };
    // Each pass saves a new return header, so the same serial P-2 ends up on two return rows,
    // counted at the end.
    for (int i = 0; i < 2; ++i) {
        auto form = f.header(PurchaseReturnKind);
        form->ComboBox2->setCurrentIndex(1);
        form->SpeedButton1->click();
    }
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.linesOpened, QStringList({QStringLiteral("P-2/张三"), QStringLiteral("P-2/张三")}));
    // The purchase's one line above its subtotal; no return line yet.
    QCOMPARE(grids, QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2")}));
    // Each return row copies both the serial and the partner of the bill it returns.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE S_O_TYPE=2 AND S_O_SERIAL='P-2' AND S_O_C_ID=%1")
                         .arg(f.otherSupplier)),
             2);
}

void TestBillDialogs::editShowsTheBillWithItsNumberLocked()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Sale, QStringLiteral("S-7"), f.otherCustomer, f.boss,
                              QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    // A remark is set directly so the edit dialog is seen to load it.
    Query(f.db(), QStringLiteral("UPDATE Orders SET S_O_REMARK='老备注' WHERE S_O_ID=:id")).bind(QStringLiteral(":id"), id).exec();
    auto form = f.header(SaleKind, EditorTarget::record(id));
    QCOMPARE(form->RzGroupBox1->title(), QStringLiteral("销售帐单登记修改"));
    QCOMPARE(form->Label5->text(), QStringLiteral("客户："));
    QCOMPARE(form->Edit1->text(), QStringLiteral("S-7"));
    // An edited bill keeps its number: the entry is filled but disabled.
    QVERIFY(!form->Edit1->isEnabled());
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("李四"));
    QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("乙公司"));
    QCOMPARE(form->DateTimePicker1->date(), QDate(2024, 2, 1));
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("老备注"));

    // Index 0 switches the partner to 甲公司 (customer), checked after the save.
    form->ComboBox2->setCurrentIndex(0);
    form->Memo1->setPlainText(QStringLiteral("新备注"));
    form->SpeedButton1->click();
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.linesOpened, QStringList({QStringLiteral("S-7/李四")}));
    const auto stored = loadBill(f.db(), id);
    QCOMPARE(stored->partnerId, f.customer);
    QCOMPARE(stored->remark, QStringLiteral("新备注"));
    QCOMPARE(stored->serial, QStringLiteral("S-7"));
    // Whatever time the bill carried, it is saved at the dialog's time of day.
    QCOMPARE(stored->date, QDateTime(QDate(2024, 2, 1), QTime(23, 33, 7, 700)));
    // Editing updates the one row and adds none.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Orders")), 1);
}

void TestBillDialogs::editOfAGoneBillAsksForWhatIsMissing()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Purchase, QStringLiteral("P-1"), f.supplier, f.clerk, BillDay, 1);
    auto form = f.header(PurchaseKind, EditorTarget::record(id));
    // The target bill is deleted, so loading fails: the number entry stays empty and enabled, and
    // the partner list stays empty while the handler list still has both employees.
    QVERIFY(!form->loaded());
    QCOMPARE(form->Edit1->text(), QString());
    QVERIFY(form->Edit1->isEnabled());
    QCOMPARE(form->ComboBox2->count(), 0);
    QCOMPARE(form->ComboBox1->count(), 2);
    // The first click fails on the number; after a number is typed, the second fails on the empty
    // partner list, which gives two messages in that order.
    form->SpeedButton1->click();
    form->Edit1->setText(QStringLiteral("P-1"));
    form->SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入具体的单号"),
                                         QStringLiteral("information: 请选择交易对象")}));
    // Neither failed click writes a live bill.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE S_O_EXIST=0")), 0);
}

void TestBillDialogs::staleHeaderSaveKeepsTheEntries()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Purchase, QStringLiteral("P-1"), f.supplier, f.clerk, BillDay);
    auto form = f.header(PurchaseKind, EditorTarget::record(id));
    form->Memo1->setPlainText(QStringLiteral("我的备注"));

    Database other;
    // A second connection to the same scratch database stands for another user.
    f.scratch.open(other, false);
    BillHeaderEntries theirs;
    theirs.handlerId = f.boss;
    theirs.partnerId = f.supplier;
    theirs.date = BillDay.date();
    theirs.remark = QStringLiteral("别人的备注");
    // The other user saves first, so the header this form loaded is out of date when it saves.
    saveEditedBill(other, *loadBill(other, id), theirs);

    form->SpeedButton1->click();
    // The stale save is refused with one message, the local remark stays in the entry, no line
    // dialog opens and the other user's remark is what remains stored.
    QCOMPARE(f.boxes.shown.size(), 1);
    QVERIFY2(f.boxes.shown[0].contains(QStringLiteral("已被其他用户修改或删除")), qPrintable(f.boxes.shown[0]));
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("我的备注"));
    QVERIFY(f.linesOpened.isEmpty());
    QCOMPARE(loadBill(f.db(), id)->remark, QStringLiteral("别人的备注"));
}

void TestBillDialogs::closeWritesNothing()
{
    Fixture f;
    auto form = f.header(SaleKind);
    form->Edit1->setText(QStringLiteral("S-1"));
    // SpeedButton2 closes without saving: the dialog is rejected and no line dialog, order or log
    // is written.
    form->SpeedButton2->click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(f.linesOpened.isEmpty());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Orders")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);
}

void TestBillDialogs::newBillShowsEmptySubtotals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("partnerHeader");
    QTest::newRow("purchase") << int(PurchaseKind) << QStringLiteral("供货商");
    QTest::newRow("sale") << int(SaleKind) << QStringLiteral("客户名称");
    QTest::newRow("purchase return") << int(PurchaseReturnKind) << QStringLiteral("供货商");
    QTest::newRow("customer return") << int(CustomerReturnKind) << QStringLiteral("客户名称");
}

void TestBillDialogs::newBillShowsEmptySubtotals()
{
    QFETCH(int, kind);
    QFETCH(QString, partnerHeader);
    Fixture f;
    // The bill type follows the dialog kind, and its partner is a supplier or a customer to match.
    const BillType type = typeOfKind(BillKind(kind));
    const qint64 id = addBill(f.db(), type, QStringLiteral("N-1"), f.partnerFor(type), f.clerk, BillDay);
    TBillListForm form = f.lines(id, BillKind(kind));
    form.show();
    QCOMPARE(form.Label2->text(), QStringLiteral("N-1"));
    QCOMPARE(form.Label4->text(), QStringLiteral("张三"));
    QCOMPARE(form.Label6->text(), QLocale().toString(BillDay.date(), QLocale::ShortFormat));
    QCOMPARE(form.windowTitle(), QStringLiteral("https://mirevo.example.com"));
    // The second grid, for a return's own lines, is shown only for return kinds.
    QCOMPARE(form.RzStringGrid2->isVisible(), isReturn(type));
    QList<StringGrid *> grids{form.RzStringGrid1};
    if (isReturn(type))
        grids << form.RzStringGrid2;
    for (StringGrid *grid : grids) {
        // Row 0 is the header row; column 7 names the partner as supplier or customer according to
        // the bill type.
        QCOMPARE(rowTexts(grid, 0), QStringList({QStringLiteral("编号"), QStringLiteral("产品名称"), QStringLiteral("价格"),
                                                 QStringLiteral("数量"), QStringLiteral("折扣"), QStringLiteral("金额"),
                                                 partnerHeader}));
        // A bill with no lines has just the header and the subtotal row; the subtotal sits under
        // the price column, and its amount under the amount column shows as ￥000.00.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(rowTexts(grid, 1), QStringList({QString(), QString(), QStringLiteral("小计金额："), QString(), QString(),
                                                 QStringLiteral("￥000.00"), QString()}));
    }
    // All three specifications are offered and none is chosen.
    QCOMPARE(form.ComboBoxEx1->count(), 3);
    QCOMPARE(form.ComboBoxEx1->chosenSpecId(), 0);
}

void TestBillDialogs::lineChecksInOrder_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("agio");
    QTest::addColumn<QString>("message");
    // Rows follow the order of the checks: product, price, quantity, discount, then the form of
    // the price and of the quantity; each row fails only at the check it names.
    QTest::newRow("nothing") << false << QString() << QString() << QString() << QStringLiteral("请选择对应的产品名称");
    QTest::newRow("no product") << false << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("10")
                                << QStringLiteral("请选择对应的产品名称");
    QTest::newRow("no price") << true << QString() << QStringLiteral("1") << QString() << QStringLiteral("请输入具体价格");
    QTest::newRow("no quantity") << true << QStringLiteral("1") << QString() << QString() << QStringLiteral("请输入具体数量");
    QTest::newRow("no discount") << true << QStringLiteral("1") << QStringLiteral("1") << QString()
                                 << QStringLiteral("请输入具体折扣，（1-10）");
    // "1.2.3" is not an amount; a price may have at most four decimals.
    QTest::newRow("two points in the price") << true << QStringLiteral("1.2.3") << QStringLiteral("1") << QStringLiteral("10")
                                             << QStringLiteral("价格应是一个金额，如 12.5，最多四位小数");
    // Quantity must be whole, so 1.5 is refused even with every other entry valid.
    QTest::newRow("a part of a piece") << true << QStringLiteral("1") << QStringLiteral("1.5") << QStringLiteral("10")
                                       << QStringLiteral("数量应是一个整数，如 4");
}

void TestBillDialogs::lineChecksInOrder()
{
    QFETCH(bool, product);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, agio);
    QFETCH(QString, message);
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Sale, QStringLiteral("S-1"), f.customer, f.clerk, BillDay);
    TBillListForm form = f.lines(id, SaleKind);
    enterLine(form, product ? f.apple : 0, price, quantity, agio);
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: ") + message}));
    QCOMPARE(form.Edit1->text(), price);
    QCOMPARE(form.Edit2->text(), quantity);
    // A refused line writes no AccoutList row and no log.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);
}

void TestBillDialogs::linesAddedChangedAndDeleted()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Sale, QStringLiteral("S-1"), f.customer, f.clerk, BillDay);
    TBillListForm form = f.lines(id, SaleKind);
    form.show();

    // With no line picked, delete only shows a message.
    form.SpeedButton3->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请指定相应的记录再删除")}));
    f.boxes.shown.clear();

    // Amount is price × quantity × discount / 10: 12.5 × 4 × 8 / 10 = 40.00, and 1000.5 × 1 × 10 /
    // 10 = 1000.50, for a subtotal of 1040.50.
    enterLine(form, f.orange, QStringLiteral("12.5"), QStringLiteral("4"), QStringLiteral("8"));
    form.SpeedButton1->click();
    enterLine(form, f.cracker, QStringLiteral("1000.5"), QStringLiteral("1"), QStringLiteral("10"));
    form.SpeedButton1->click();
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.ComboBoxEx1->chosenSpecId(), f.cracker); // the chooser keeps its item
    StringGrid *grid = form.RzStringGrid1;
    // Header, the two lines, then the subtotal row make four rows.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(rowTexts(grid, 1).mid(1), QStringList({QStringLiteral("饮料\\果汁\\橙汁\\1L"), QStringLiteral("￥012.50"),
                                                    QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("￥040.00"),
                                                    QStringLiteral("甲公司")}));
    QCOMPARE(grid->cell(6, 2), QStringLiteral("￥1,000.50"));
    // The subtotal label sits in the price column (3) and its amount in the amount column (6).
    QCOMPARE(grid->cell(3, 3), QStringLiteral("小计金额："));
    QCOMPARE(grid->cell(6, 3), QStringLiteral("￥1,040.50"));
    // Each added line writes one log row.
    QCOMPARE(logRows(f.db(), QStringLiteral("更新帐单明细信息")), 2);

    // A clicked line comes back into the entries; 确定 changes it.
    clickRow(form, grid, 1);
    QCOMPARE(form.ComboBoxEx1->chosenSpecId(), f.orange);
    // The price comes back with two decimals ("12.50") and the discount as entered ("8").
    QCOMPARE(form.Edit1->text(), QStringLiteral("12.50"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("4"));
    QCOMPARE(form.Edit3->text(), QStringLiteral("8"));
    // A discount of 10 means no discount: 12.5 × 4 = 50.00, replacing the row rather than adding
    // one.
    form.Edit3->setText(QStringLiteral("10"));
    form.SpeedButton1->click();
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->cell(6, 1), QStringLiteral("￥050.00"));
    QCOMPARE(form.pick().grid, LineGrid::None);
    // The line changed stays picked and may be deleted right away.
    form.SpeedButton3->click();
    QVERIFY2(f.boxes.shown.isEmpty(), qPrintable(f.boxes.shown.join(QLatin1Char('\n'))));
    // After the delete, the grid holds header, the cracker line and subtotal, and the subtotal is
    // back to 1000.50.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->cell(6, 2), QStringLiteral("￥1,000.50"));
    // Deleting marks the AccoutList row with AL_EXIST=1 instead of removing it.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE AL_EXIST=1")), 1);

    // Once deleted it is not written again: 确定 adds a new line.
    enterLine(form, f.apple, QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("10"));
    form.SpeedButton1->click();
    QCOMPARE(grid->rowCount(), 4);
    // Three rows in all: the deleted one is kept, and apple is a new row at 3 × 2 × 10 / 10 =
    // 6.00, giving 1000.50 + 6.00 = 1006.50.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList")), 3);
    QCOMPARE(grid->cell(6, 3), QStringLiteral("￥1,006.50"));
}

void TestBillDialogs::lineOfASpecificationGoneAsksForAProduct()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Purchase, QStringLiteral("P-1"), f.supplier, f.clerk, BillDay);
    addLine(f.db(), id, f.apple, yuan("2"), 5, 10);
    // Removing the spec leaves the line pointing at nothing: the chooser lists two products and
    // the line's product cell is empty.
    Query(f.db(), QStringLiteral("DELETE FROM ProductSpec WHERE PSC_ID=:id")).bind(QStringLiteral(":id"), f.apple).exec();
    TBillListForm form = f.lines(id, PurchaseKind);
    QCOMPARE(form.ComboBoxEx1->count(), 2);
    QCOMPARE(form.RzStringGrid1->cell(2, 1), QString());
    // Orange is chosen first, so the click is seen to clear the choice and not keep it.
    form.ComboBoxEx1->selectSpec(f.orange);
    clickRow(form, form.RzStringGrid1, 1);
    // Not the product chosen before: no product at all.
    QCOMPARE(form.ComboBoxEx1->chosenSpecId(), 0);
    QCOMPARE(form.ComboBoxEx1->currentText(), QString());
    QCOMPARE(form.Edit2->text(), QStringLiteral("5"));
    // With no product, the save stops at the product check and the line is not moved to orange.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请选择对应的产品名称")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE PSC_ID=%1").arg(f.orange)), 0);
}

void TestBillDialogs::returnLineStartsFromALineOfTheReturnedBill()
{
    Fixture f;
    const qint64 sale = addBill(f.db(), BillType::Sale, QStringLiteral("S-1"), f.customer, f.clerk, BillDay);
    addLine(f.db(), sale, f.orange, yuan("20"), 3, 9.5);
    // The return shares the sale's serial S-1, so its dialog shows the sale's lines in the first
    // grid.
    const qint64 back = addBill(f.db(), BillType::CustomerReturn, QStringLiteral("S-1"), f.customer, f.clerk, BillDay);
    TBillListForm form = f.lines(back, CustomerReturnKind);
    // Clicking a sale line loads its product, price "20.00" and discount "9.5" as the start of a
    // return line; only the quantity is changed.
    clickRow(form, form.RzStringGrid1, 1);
    QCOMPARE(form.ComboBoxEx1->chosenSpecId(), f.orange);
    QCOMPARE(form.Edit1->text(), QStringLiteral("20.00"));
    QCOMPARE(form.Edit3->text(), QStringLiteral("9.5"));
    form.Edit2->setText(QStringLiteral("1"));
    form.SpeedButton1->click();
    QVERIFY(f.boxes.shown.isEmpty());
    // The sale stays as it was; the return has its line.
    QCOMPARE(form.RzStringGrid1->rowCount(), 3);
    // The sale line stays 20 × 3 × 9.5 / 10 = 57.00; the return line is 20 × 1 × 9.5 / 10 = 19.00
    // in the second grid.
    QCOMPARE(form.RzStringGrid1->cell(6, 1), QStringLiteral("￥057.00"));
    QCOMPARE(form.RzStringGrid2->rowCount(), 3);
    QCOMPARE(form.RzStringGrid2->cell(6, 1), QStringLiteral("￥019.00"));
    // The new line is stored under the return's own id, not the sale's.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE AL_O_ID=%1").arg(back)), 1);

    // 删除 on a line of the sale does nothing.
    clickRow(form, form.RzStringGrid1, 1);
    // The sale's lines cannot be deleted from a return: nothing changes and no message appears.
    form.SpeedButton3->click();
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE AL_EXIST=1")), 0);
    // A return line is the bill's own.
    clickRow(form, form.RzStringGrid2, 1);
    form.SpeedButton3->click();
    // Deleting the return line leaves the second grid with just the header and subtotal, and marks
    // exactly that row deleted.
    QCOMPARE(form.RzStringGrid2->rowCount(), 2);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList WHERE AL_EXIST=1 AND AL_O_ID=%1").arg(back)), 1);
}

void TestBillDialogs::staleLineSaveKeepsTheEntries()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Purchase, QStringLiteral("P-1"), f.supplier, f.clerk, BillDay);
    // The line's id lets the other connection update exactly this row.
    const qint64 line = addLine(f.db(), id, f.orange, yuan("2"), 5, 10);
    TBillListForm form = f.lines(id, PurchaseKind);
    clickRow(form, form.RzStringGrid1, 1);
    form.Edit2->setText(QStringLiteral("6"));

    Database other;
    f.scratch.open(other, false);
    // Raising ROW_VERSION makes the version this form loaded out of date, so its save is refused.
    Query(other, QStringLiteral("UPDATE AccoutList SET AL_NUMBER=7, ROW_VERSION=ROW_VERSION+1 WHERE AL_ID=:id"))
        .bind(QStringLiteral(":id"), line)
        .exec();

    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.size(), 1);
    QVERIFY2(f.boxes.shown[0].contains(QStringLiteral("已被其他用户修改或删除")), qPrintable(f.boxes.shown[0]));
    // The typed 6 stays in the entry, the stored quantity stays the other user's 7, no row is
    // added and no log is written.
    QCOMPARE(form.Edit2->text(), QStringLiteral("6"));
    QCOMPARE(f.count(QStringLiteral("SELECT AL_NUMBER FROM AccoutList")), 7);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM AccoutList")), 1);
    QCOMPARE(logRows(f.db(), QStringLiteral("更新帐单明细信息")), 0);
}

void TestBillDialogs::chooserNarrowsToTheTypedText()
{
    Fixture f;
    const qint64 id = addBill(f.db(), BillType::Sale, QStringLiteral("S-1"), f.customer, f.clerk, BillDay);
    TBillListForm form = f.lines(id, SaleKind);
    form.show();
    // The completer popup needs a shown, exposed window to drop down.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ProductChooserBox *chooser = form.ComboBoxEx1;
    const QStringList all{QStringLiteral("饮料\\果汁\\橙汁\\1L"), QStringLiteral("饮料\\果汁\\苹果汁\\2L"),
                          QStringLiteral("食品\\饼干\\苏打饼\\500g")};
    // Each product shows as category\kind\name\size, in the order the specs were added.
    QCOMPARE(chooser->shownTexts(), all);

    chooser->setFocus();
    typeByInputMethod(chooser->lineEdit(), QStringLiteral("果汁"));
    // Narrowing matches text anywhere in an item: "果汁" is in both juices but not in the cracker.
    QCOMPARE(chooser->shownTexts(), all.mid(0, 2));
    QCOMPARE(chooser->currentText(), QStringLiteral("果汁"));
    QCOMPARE(chooser->chosenSpecId(), 0); // typed, not chosen
    // The text becomes "果汁\2", which only "…\苹果汁\2L" contains; two backspaces bring back "果汁" and
    // both juices.
    QTest::keyClicks(chooser->lineEdit(), QStringLiteral("\\2"));
    QCOMPARE(chooser->shownTexts(), all.mid(1, 1));
    QTest::keyClick(chooser->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(chooser->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(chooser->shownTexts(), all.mid(0, 2));

    // The narrowed list drops down; choosing its second row chooses apple juice.
    QAbstractItemView *popup = chooser->completer()->popup();
    // The popup shows through the event loop, so the check waits for it.
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 2);
    // Two Down presses move to the popup's second row, apple juice, and Return chooses it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(chooser->chosenSpecId(), f.apple);
    QCOMPARE(chooser->currentText(), all[1]);

    // A line's product is found in the whole list again.
    chooser->selectSpec(f.cracker);
    QCOMPARE(chooser->shownTexts(), all);
    QCOMPARE(chooser->chosenSpecId(), f.cracker);
}

// QTEST_MAIN supplies main and the application object for this test class.
QTEST_MAIN(TestBillDialogs)
#include "tst_bill_dialogs.moc"
