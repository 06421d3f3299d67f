/*
 * Tests the window that lists employees, customers and suppliers. It shows them in a tree grouped
 * by kind and then by sex or place, and lists the chosen node's people in a grid or a list view.
 * Each test builds its own Fixture, which seeds a scratch database, and gets a shown form from
 * window(). The test then calls tree, grid and action handlers directly and checks the tree, grid
 * and list contents. It also checks the recorded message boxes, the editors that were opened and
 * counts read from the database. The Fixture is declared before the form so that it outlives the
 * form, whose showModal captures the Fixture.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/GridReportPrint.h"
#include "data/StringGrid.h"
#include "masterdata/PeopleListView.h"
#include "masterdata/TCustomerForm.h"
#include "masterdata/TEmployeeForm.h"
#include "masterdata/THumanForm.h"
#include "masterdata/TManufactoryForm.h"
#include "shell/TDM.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Per-test state. Members are built in declaration order, so the message recorder and scratch
// database exist before TDM, and they are torn down in reverse order after it.
struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    QStringList opened; // class names of the dialogs shown
    QStringList loaded; // the name each of them showed

    Fixture()
    {
        // Resets the process-wide globals so that values from an earlier test cannot leak in; the
        // destructor does the same on the way out.
        globals() = Globals();
        globals().currentUserId = QStringLiteral("1");
        // The scratch database has to be attached to the form module's connection before any
        // insert below or any form uses it.
        scratch.open(dm.POSADOConn);
        // Two employees have the sexes the tree groups by and the third has another value. The
        // tree gives that employee no sex node (two sex nodes), but the flat employee list still
        // shows all three.
        run(QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX) VALUES ('张三', '男'), ('李四', '女'), ('赵六', '未知')"));
        // Two customers share 上海市 and one has no place. Only the first has a phone, which the grid
        // shows in column 6. Ids follow insert order, so the second customer is id 2.
        run(QStringLiteral("INSERT INTO Customers (C_NAME, C_POSITION, C_PHONE) VALUES "
                           "('甲公司', '上海市', '021'), ('乙公司', '上海市', ''), ('丙商行', '', '')"));
        run(QStringLiteral("INSERT INTO Manufactory (M_NAME, M_POSITION) VALUES ('丁厂', '天津市')"));
    }
    ~Fixture() { globals() = Globals(); }

    // Executes the statement and discards any result; it is used only for seeding.
    void run(const QString &sql) { Query(dm.POSADOConn, sql).exec(); }
    // Returns column 0 of the first row, so it suits single-value queries such as COUNT(*).
    qint64 count(const QString &sql)
    {
        Query q(dm.POSADOConn, sql);
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    }

    // Replaces the form's modal display with a recorder, so editors open without blocking. Each
    // shown dialog adds its class name to opened and its Edit1 text to loaded, which tells which
    // record, if any, the editor was loaded with.
    std::unique_ptr<THumanForm> window()
    {
        auto form = std::make_unique<THumanForm>();
        form->showModal = [this](QDialog &d) {
            opened << QString::fromLatin1(d.metaObject()->className());
            if (auto *e = qobject_cast<TEmployeeForm *>(&d))
                loaded << e->Edit1->text();
            else if (auto *c = qobject_cast<TCustomerForm *>(&d))
                loaded << c->Edit1->text();
            else if (auto *m = qobject_cast<TManufactoryForm *>(&d))
                loaded << m->Edit1->text();
        };
        // Shown so that isVisible on the grid and the list view reflects which of the two the form
        // chose.
        form->show();
        return form;
    }
};

// Walks path one text per level, starting from the top-level items and taking the first item whose
// column-0 text matches. It returns null as soon as a level has no match.
QTreeWidgetItem *node(THumanForm &form, const QStringList &path)
{
    QTreeWidgetItem *item = nullptr;
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        const int n = item ? item->childCount() : form.RzTreeView1->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem *c = item ? item->child(i) : form.RzTreeView1->topLevelItem(i);
            if (c->text(0) == text)
                next = c;
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

void click(THumanForm &form, const QStringList &path)
{
    QTreeWidgetItem *item = node(form, path);
    // On a missing path the failure is recorded with the joined path as its message, and click
    // returns without touching the tree.
    QVERIFY2(item, qPrintable(path.join(QLatin1Char('/'))));
    // The handler is called directly, not through a mouse event, so the current item has to be set
    // first for it to act on that node.
    form.RzTreeView1->setCurrentItem(item);
    form.RzTreeView1Click();
}

// Collects column 0 of every data row. Row 0 is the header, so an empty node, which shows the
// header and one blank row, gives a single empty string.
QStringList gridNames(const THumanForm &form)
{
    QStringList names;
    for (int r = 1; r < form.RzStringGrid1->rowCount(); ++r)
        names << form.RzStringGrid1->cell(0, r);
    return names;
}

} // namespace

class TestHumanForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeByKindSexAndPlace();
    void gridShowsCustomersOfANode();
    void employeesInTheListView();
    void searchFindsKeywordAnywhere();
    void editOpensTheEditorOfThePickedKind();
    void deletePickedNameReportsAndLogs();
    void clickAfterASearchPicksTheRowShown();
    void sameNamesActOnThePickedRecord();
    void bulkDeleteAsksFirst();
    void printNeedsCustomersOrSuppliersOnShow();
};

void TestHumanForm::treeByKindSexAndPlace()
{
    Fixture f;
    auto form = f.window();
    QCOMPARE(form->windowTitle(), QStringLiteral("人员信息"));
    QCOMPARE(form->RzTreeView1->topLevelItemCount(), 3);
    QVERIFY(node(*form, {QStringLiteral("员工信息"), QStringLiteral("男"), QStringLiteral("张三")}));
    QVERIFY(node(*form, {QStringLiteral("员工信息"), QStringLiteral("女"), QStringLiteral("李四")}));
    // Only two sex nodes exist: the employee with the third value gets none.
    QCOMPARE(node(*form, {QStringLiteral("员工信息")})->childCount(), 2);
    // Every place is a node, customers or not.
    QCOMPARE(node(*form, {QStringLiteral("客户信息")})->childCount(), 3);
    QCOMPARE(node(*form, {QStringLiteral("客户信息"), QStringLiteral("北京市")})->childCount(), 0);
    QCOMPARE(node(*form, {QStringLiteral("客户信息"), QStringLiteral("上海市")})->childCount(), 2);
    QVERIFY(node(*form, {QStringLiteral("供货商信息"), QStringLiteral("天津市"), QStringLiteral("丁厂")}));
}

void TestHumanForm::gridShowsCustomersOfANode()
{
    Fixture f;
    auto form = f.window();
    click(*form, {QStringLiteral("客户信息")});
    // A kind node puts customers on show, the grid replaces the list view, and every customer is
    // listed in insert order.
    QCOMPARE(form->kindOnShow(), PersonKind::Customers);
    QVERIFY(form->RzStringGrid1->isVisible());
    QVERIFY(!form->RzListView1->isVisible());
    QCOMPARE(form->RzStringGrid1->colCount(), 12);
    QCOMPARE(form->RzStringGrid1->cell(0, 0), QStringLiteral("客户名称"));
    QCOMPARE(form->RzStringGrid1->cell(11, 0), QStringLiteral("业务负责人"));
    QCOMPARE(form->RzStringGrid1->colWidth(0), 150);
    QCOMPARE(gridNames(*form), QStringList({QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙商行")}));
    QCOMPARE(form->RzStringGrid1->cell(6, 1), QStringLiteral("021"));

    click(*form, {QStringLiteral("客户信息"), QStringLiteral("北京市")});
    // A place with no customers still gets the header, leaving one blank data row.
    QCOMPARE(form->RzStringGrid1->rowCount(), 2);
    QCOMPARE(form->RzStringGrid1->cell(0, 0), QStringLiteral("客户名称"));
    QCOMPARE(form->RzStringGrid1->cell(0, 1), QString());

    click(*form, {QStringLiteral("供货商信息"), QStringLiteral("天津市"), QStringLiteral("丁厂")});
    // A supplier leaf switches the grid to the 7-column supplier layout and lists only that
    // supplier.
    QCOMPARE(form->RzStringGrid1->colCount(), 7);
    QCOMPARE(form->RzStringGrid1->cell(0, 0), QStringLiteral("供货商名称"));
    QCOMPARE(gridNames(*form), QStringList({QStringLiteral("丁厂")}));
}

void TestHumanForm::employeesInTheListView()
{
    Fixture f;
    auto form = f.window();
    click(*form, {QStringLiteral("员工信息")});
    QVERIFY(form->RzListView1->isVisible());
    QCOMPARE(form->RzListView1->count(), 3); // the employee of no listed sex too
    QCOMPARE(form->RzListView1->caption(2), QStringLiteral("赵六"));
    click(*form, {QStringLiteral("员工信息"), QStringLiteral("女")});
    QCOMPARE(form->RzListView1->count(), 1);
    // N4 switches the list view to its details style, and a pick made afterwards still resolves to
    // the record.
    form->N4->trigger();
    QCOMPARE(form->RzListView1->style(), PeopleListView::Style::Details);
    form->RzListView1->selectItem(0);
    // Selecting in the list and calling the click handler sets the pick. Id 2 is the second
    // employee inserted, the only one under 女.
    form->RzListView1Click();
    QCOMPARE(form->pick()->kind, PersonKind::Employees);
    QCOMPARE(form->pick()->id, 2);
    // A double-click opens the employee editor, preloaded with the picked record's name.
    form->RzListView1DblClick();
    QCOMPARE(f.opened, QStringList({QStringLiteral("TEmployeeForm")}));
    QCOMPARE(f.loaded, QStringList({QStringLiteral("李四")}));
}

void TestHumanForm::searchFindsKeywordAnywhere()
{
    Fixture f;
    auto form = f.window();
    // With an empty keyword the search button neither enters search mode nor puts a kind on show.
    form->SpeedButton1Click();
    QVERIFY(!form->searchMode());
    QVERIFY(!form->kindOnShow());
    // Index 1 searches customers, and the keyword matches anywhere in the name. 公司 at the end of
    // two names matches both, and 商 in the middle of the third name matches it.
    form->ComboBox1->setCurrentIndex(1);
    form->Edit1->setText(QStringLiteral("公司"));
    form->SpeedButton1->click();
    QVERIFY(form->searchMode());
    QCOMPARE(gridNames(*form), QStringList({QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
    form->Edit1->setText(QStringLiteral("商"));
    form->SpeedButton1->click();
    QCOMPARE(gridNames(*form), QStringList({QStringLiteral("丙商行")}));
}

void TestHumanForm::editOpensTheEditorOfThePickedKind()
{
    Fixture f;
    auto form = f.window();
    // Nothing chosen yet: nothing opens.
    form->ToolButton2->trigger();
    QVERIFY(f.opened.isEmpty());

    // Index 2 searches suppliers. A cell in any column, here column 3, picks that row's record.
    form->ComboBox1->setCurrentIndex(2);
    form->Edit1->setText(QStringLiteral("丁"));
    form->SpeedButton1->click();
    form->RzStringGrid1->selectCell(3, 1);
    QCOMPARE(form->pick()->kind, PersonKind::Suppliers);
    form->ToolButton2->trigger();
    QCOMPARE(f.opened, QStringList({QStringLiteral("TManufactoryForm")}));
    QCOMPARE(f.loaded, QStringList({QStringLiteral("丁厂")}));

    click(*form, {QStringLiteral("客户信息")});
    QVERIFY(!form->pick()); // a refill forgets the pick
    // selectCell takes the column first and then the row, so row 2 is the second customer.
    form->RzStringGrid1->selectCell(0, 2);
    form->RzStringGrid1DblClick();
    QCOMPARE(f.opened.last(), QStringLiteral("TCustomerForm"));
    QCOMPARE(f.loaded.last(), QStringLiteral("乙公司"));

    // 新增 opens empty editors whatever was picked before.
    f.opened.clear();
    f.loaded.clear();
    form->N2->trigger();
    form->N3->trigger();
    form->N5->trigger();
    QCOMPARE(f.opened, QStringList({QStringLiteral("TEmployeeForm"), QStringLiteral("TCustomerForm"),
                                    QStringLiteral("TManufactoryForm")}));
    QCOMPARE(f.loaded, QStringList({QString(), QString(), QString()}));
}

void TestHumanForm::deletePickedNameReportsAndLogs()
{
    Fixture f;
    auto form = f.window();
    click(*form, {QStringLiteral("客户信息"), QStringLiteral("上海市")});
    // Row 1 of the 上海市 node is the first customer. In these tables an _EXIST value of 1 marks a
    // row the form has deleted and 0 a live one, as the counts after each delete show: rows are
    // flagged, not removed.
    form->RzStringGrid1->selectCell(0, 1);
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 数据删除成功")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=1 AND C_NAME='甲公司'")), 1);
    // Each successful delete adds one log row.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='删除人员资料信息'")), 1);
    // Still listed until the next click.
    QCOMPARE(gridNames(*form).size(), 2);

    // The same pick again: gone already, so nothing is reported deleted or logged.
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown.last(),
             QStringLiteral("information: 没有删除任何记录：所选记录已不存在，可能已被其他用户删除"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='删除人员资料信息'")), 1);
}

// Seen before: a search shows one customer, the user clicks it, and 删除
// deletes the customer picked before the search.
void TestHumanForm::clickAfterASearchPicksTheRowShown()
{
    Fixture f;
    auto form = f.window();
    // Real mouse clicks need an exposed window large enough for the rows to have on-screen
    // rectangles.
    form->resize(900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    click(*form, {QStringLiteral("客户信息")});
    QCoreApplication::processEvents();
    StringGrid *grid = form->RzStringGrid1;
    const auto clickRow = [grid](int row) {
        // Grid row r is model row r - 1 because the header has no model row, so clickRow(2) hits
        // the second customer.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickRow(2);
    QCOMPARE(form->pick()->id, 2); // 乙公司

    form->ComboBox1->setCurrentIndex(1);
    form->Edit1->setText(QStringLiteral("甲"));
    form->SpeedButton1->click();
    QCoreApplication::processEvents();
    QCOMPARE(gridNames(*form), QStringList({QStringLiteral("甲公司")}));
    // Refilling the grid for the search clears the earlier pick, so the click below has to set it
    // anew.
    QVERIFY(!form->pick());
    clickRow(1);
    form->ToolButton3->trigger();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=1 AND C_NAME='甲公司'")), 1);
    // Exactly one customer is flagged: the one clicked after the search, not the one picked before
    // it.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=1")), 1);
}

// Names need not be unique: the row picked is the record acted on.
void TestHumanForm::sameNamesActOnThePickedRecord()
{
    Fixture f;
    // A fourth customer with the first one's name and place, told apart only by its phone.
    f.run(QStringLiteral("INSERT INTO Customers (C_NAME, C_POSITION, C_PHONE) VALUES ('甲公司', '上海市', '第二个')"));
    auto form = f.window();
    click(*form, {QStringLiteral("客户信息"), QStringLiteral("上海市")});
    QCOMPARE(gridNames(*form), QStringList({QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("甲公司")}));
    // Row 3 is the duplicate. The editor shows the shared name, and the delete flags only the row
    // with phone 第二个 while the first stays live.
    form->RzStringGrid1->selectCell(0, 3);
    form->ToolButton2->trigger();
    QCOMPARE(f.loaded, QStringList({QStringLiteral("甲公司")}));
    form->ToolButton3->trigger();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=1 AND C_PHONE='第二个'")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=0 AND C_NAME='甲公司'")), 1);
}

void TestHumanForm::bulkDeleteAsksFirst()
{
    Fixture f;
    auto form = f.window();
    // A sex node picks no single record, so delete takes the bulk path and asks first.
    click(*form, {QStringLiteral("员工信息"), QStringLiteral("男")});
    // Queued answer for the next question box. False refuses, so nothing is flagged and nothing is
    // logged.
    f.boxes.answers = {false};
    form->ToolButton3->trigger();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_EXIST=1")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);

    click(*form, {QStringLiteral("客户信息")});
    f.boxes.shown.clear();
    f.boxes.answers = {true};
    form->ToolButton3->trigger();
    // Accepting deletes every customer on show and reports the count, 3 here.
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除"),
                                         QStringLiteral("information: 数据删除成功\n共删除 3 条记录")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE C_EXIST=0")), 0);
    // After ToolButton5 the tree is rebuilt from live rows only, so 上海市 loses both of its
    // customers.
    form->ToolButton5->trigger();
    QCOMPARE(node(*form, {QStringLiteral("客户信息"), QStringLiteral("上海市")})->childCount(), 0);
}

void TestHumanForm::printNeedsCustomersOrSuppliersOnShow()
{
    Fixture f;
    auto form = f.window();
    form->ToolButton6->trigger(); // right after opening: nothing
    click(*form, {QStringLiteral("员工信息")});
    form->ToolButton6->trigger(); // employees on show: nothing
    QVERIFY(f.opened.isEmpty());
    QList<GridReport> printed;
    // Collects reports instead of displaying them. With employees on show, nothing is printed even
    // with the collector installed.
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    form->ToolButton6->trigger();
    QVERIFY(printed.isEmpty());

    click(*form, {QStringLiteral("客户信息")});
    form->ToolButton6->trigger();
    click(*form, {QStringLiteral("供货商信息")});
    form->ToolButton6->trigger();
    // Reset before the checks, because a failing QCOMPARE returns from the test and would leave
    // the collector installed.
    setGridReportPresenter({});
    QCOMPARE(printed.size(), 2);
    // Titles are left-padded with underscores, and the customer report carries all 12 grid
    // columns.
    QCOMPARE(printed[0].layout.title, QStringLiteral("___________客户资料报表"));
    QCOMPARE(printed[0].layout.cellCount(), 12);
    QCOMPARE(printed[0].rows.size(), 4); // the header row first, then the three customers
    QCOMPARE(printed[0].rows[0].value(0), QStringLiteral("客户名称"));
    QCOMPARE(printed[0].rows[1].value(0), QStringLiteral("甲公司"));
    QCOMPARE(printed[1].layout.title, QStringLiteral("_________________供货商资料"));
    QCOMPARE(printed[1].rows[1].value(0), QStringLiteral("丁厂"));
}

// Creates the application object that widget tests need and runs every private slot as a test.
QTEST_MAIN(TestHumanForm)
#include "tst_human_form.moc"
