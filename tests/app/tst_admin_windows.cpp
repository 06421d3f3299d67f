/*
 * Exercises the administration windows against a scratch database: password change, permission
 * assignment per employee, the assistant's messages, addresses and memos, the paged log viewer,
 * and opening these from the main window. Each test builds a Fixture that resets globals, opens
 * the database and keeps connection settings in a temporary INI file. Employees are inserted
 * directly with hashed passwords and a scope string of concatenated codes, and logIn sets who the
 * windows act as. Message boxes are recorded rather than shown, and printing goes to a recording
 * presenter.
 */
#include "BulkInsert.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "admin/DayPicker.h"
#include "admin/LogTableModel.h"
#include "admin/TPDAForm.h"
#include "admin/TPOSFlashForm.h"
#include "admin/TSetPassword.h"
#include "admin/TSysForm.h"
#include "data/Globals.h"
#include "data/GridReportPrint.h"
#include "data/Query.h"
#include "data/StringGrid.h"
#include "shell/ConnectionStore.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"
#include "shell/Permissions.h"
#include "shell/SecretStore.h"
#include "shell/TDM.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    QTemporaryDir dir;
    NoSecretStore secrets;
    // The connection store writes to a file in the temporary directory, so main windows built here
    // read and write no real settings.
    ConnectionStore store{std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirevo.conf")), QSettings::IniFormat),
                          secrets};

    Fixture()
    {
        globals() = Globals();
        scratch.open(dm.POSADOConn);
    }
    ~Fixture() { globals() = Globals(); }

    Database &db() { return dm.POSADOConn; }

    // Inserts an employee with the password hashed, even when empty, so logIn with an empty
    // password works; scope is the employee's concatenated permission codes.
    qint64 addEmployee(const QString &name, const QString &sex, const QString &role, const QString &password = QString(),
                       const QString &scope = QString())
    {
        return Query(db(), QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX, E_POPEDOM, E_PASSWORD, E_P_SCOPE) "
                                          "VALUES (:n, :s, :r, :p, :sc)"))
            .bind(QStringLiteral(":n"), name)
            .bind(QStringLiteral(":s"), sex)
            .bind(QStringLiteral(":r"), role)
            .bind(QStringLiteral(":p"), hashPassword(password))
            .bind(QStringLiteral(":sc"), scope)
            .execInsert(QStringLiteral("E_ID"));
    }

    // Reads back the stored scope string so that tests can check exactly what a save wrote.
    QString scopeOf(qint64 id)
    {
        Query q(db(), QStringLiteral("SELECT E_P_SCOPE FROM Employees WHERE E_ID=:id"));
        q.bind(QStringLiteral(":id"), id).exec();
        q.next();
        return q.text(QStringLiteral("E_P_SCOPE"));
    }

    // The gated items the main window leaves enabled after this login.
    QStringList enabledAfterLogin(const QString &name, const QString &password)
    {
        // A refused login returns a one-item sentinel list, which differs from every real result.
        if (!logIn(db(), name, password))
            return {QStringLiteral("login refused")};
        TMainForm main(store);
        // As if every window were built: gating alone decides.
        for (const PermissionItem &item : permissionItems())
            main.action(item.menuItem)->setEnabled(true);
        // checkPopedom alone decides which of the gated actions stay enabled for the logged-in
        // employee.
        main.checkPopedom();
        QStringList enabled;
        for (const PermissionItem &item : permissionItems())
            if (main.action(item.menuItem)->isEnabled())
                enabled << item.menuItem;
        return enabled;
    }
};

QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// setCurrentItem does not emit itemClicked, so the signal is emitted by hand to run the window's
// click handler.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->setCurrentItem(node);
    Q_EMIT tree->itemClicked(node, 0);
}

QStringList column(const StringGrid *grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->rowCount(); ++r)
        texts << grid->cell(col, r);
    return texts;
}

} // namespace

class TestAdminWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordDialog();
    void permissionDialogGrantsTheNextLogin();
    void permissionDialogKeepsNamesakesApart();
    void assistantMessagesAndTheAlert();
    void assistantAddressesAndMemos();
    void logWindowFetchesAsItScrolls();
    void logWindowFiltersAndSearches();
    void logWindowDeletesItsOwnSelection();
    void logWindowPrintsTheWholeList();
    void mainWindowOpensTheAdministrationWindows();
};

void TestAdminWindows::passwordDialog()
{
    Fixture f;
    f.addEmployee(QStringLiteral("clerk"), QStringLiteral("男"), QStringLiteral("录入员"), QStringLiteral("old"));
    QVERIFY(logIn(f.db(), QStringLiteral("clerk"), QStringLiteral("old")));
    TSetPassword dialog;
    QVERIFY(dialog.RzEdit1->text().isEmpty()); // a hash is never shown
    QCOMPARE(dialog.RzEdit1->echoMode(), QLineEdit::Password);

    dialog.RzEdit1->setText(QStringLiteral("old"));
    dialog.RzEdit2->setText(QStringLiteral("new"));
    // The confirmation differs only in letter case, which counts as a mismatch; both new-password
    // entries are cleared but the old one stays.
    dialog.RzEdit3->setText(QStringLiteral("New"));
    dialog.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 你两次输入的密码不一致，请重新输入"));
    QVERIFY(dialog.RzEdit2->text().isEmpty() && dialog.RzEdit3->text().isEmpty());

    // A wrong old password leaves the stored password unchanged, so "old" still logs in.
    dialog.RzEdit1->setText(QStringLiteral("wrong"));
    dialog.RzEdit2->setText(QStringLiteral("new"));
    dialog.RzEdit3->setText(QStringLiteral("new"));
    dialog.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 原密码不正确"));
    QVERIFY(logIn(f.db(), QStringLiteral("clerk"), QStringLiteral("old")));

    dialog.RzEdit1->setText(QStringLiteral("old"));
    dialog.RzEdit2->setText(QStringLiteral("new"));
    dialog.RzEdit3->setText(QStringLiteral("new"));
    dialog.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 密码设置成功"));
    QVERIFY(!logIn(f.db(), QStringLiteral("clerk"), QStringLiteral("old")));
    QVERIFY(logIn(f.db(), QStringLiteral("clerk"), QStringLiteral("new")));
}

void TestAdminWindows::permissionDialogGrantsTheNextLogin()
{
    Fixture f;
    f.addEmployee(QStringLiteral("administrator"), QStringLiteral("男"), QStringLiteral("管理员"));
    const qint64 clerk = f.addEmployee(QStringLiteral("clerk"), QStringLiteral("女"), QStringLiteral("录入员"),
                                       QString(), QStringLiteral("B02A01B02"));
    QVERIFY(logIn(f.db(), QStringLiteral("administrator"), QString()));
    TPOSFlashForm dialog;
    QTreeWidgetItem *root = dialog.RzTreeView1->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("员工信息"));
    QCOMPARE(root->child(0)->text(0), QStringLiteral("男"));
    // The administrator gets no node under its group; only the clerk appears, under the 女 group.
    QCOMPARE(root->child(0)->childCount(), 0); // the administrator is not listed
    QTreeWidgetItem *node = dialog.clerkNode(clerk);
    QVERIFY(node);
    QCOMPARE(node->parent()->text(0), QStringLiteral("女"));

    clickNode(dialog.RzTreeView1, node);
    QCOMPARE(dialog.checkedCodes(), QSet<QString>({QStringLiteral("A01"), QStringLiteral("B02")}));
    // A group node shows nothing checked and saves nothing.
    clickNode(dialog.RzTreeView1, root->child(1));
    QVERIFY(dialog.checkedCodes().isEmpty());
    dialog.SpeedButton1->click();
    QVERIFY(f.boxes.shown.isEmpty());

    clickNode(dialog.RzTreeView1, node);
    for (const QString &code : {QStringLiteral("A01"), QStringLiteral("B02")})
        dialog.codeItem(code)->setCheckState(0, Qt::Unchecked);
    dialog.codeItem(QStringLiteral("C01"))->setCheckState(0, Qt::Checked);
    dialog.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 权限分配成功"));
    // After the save the stored scope is just C01, and at the next login only the ACCOUNT action
    // stays enabled.
    QCOMPARE(f.scopeOf(clerk), QStringLiteral("C01"));
    QCOMPARE(f.enabledAfterLogin(QStringLiteral("clerk"), QString()), QStringList{QStringLiteral("ACCOUNT")});

    // Checking a group checks its functions.
    dialog.codeItem(QStringLiteral("C01"))->parent()->setCheckState(0, Qt::Checked);
    dialog.SpeedButton1->click();
    QCOMPARE(f.scopeOf(clerk), QStringLiteral("C01C02C03"));
    dialog.codeItem(QStringLiteral("C01"))->parent()->setCheckState(0, Qt::Unchecked);
    dialog.SpeedButton1->click();
    QCOMPARE(f.scopeOf(clerk), QString());
    QVERIFY(f.enabledAfterLogin(QStringLiteral("clerk"), QString()).isEmpty());
}

void TestAdminWindows::permissionDialogKeepsNamesakesApart()
{
    Fixture f;
    const qint64 first = f.addEmployee(QStringLiteral("同名"), QStringLiteral("男"), QStringLiteral("录入员"), QString(),
                                       QStringLiteral("A01"));
    const qint64 second = f.addEmployee(QStringLiteral("同名"), QStringLiteral("男"), QStringLiteral("录入员"), QString(),
                                        QStringLiteral("D03"));
    TPOSFlashForm dialog;
    // Two employees share one name but clerkNode finds them by id, so saving the second changes
    // only its scope: B01 is added to D03 and stored as "B01D03".
    clickNode(dialog.RzTreeView1, dialog.clerkNode(second));
    QCOMPARE(dialog.checkedCodes(), QSet<QString>{QStringLiteral("D03")});
    dialog.codeItem(QStringLiteral("B01"))->setCheckState(0, Qt::Checked);
    dialog.SpeedButton1->click();
    QCOMPARE(f.scopeOf(second), QStringLiteral("B01D03"));
    QCOMPARE(f.scopeOf(first), QStringLiteral("A01"));
    clickNode(dialog.RzTreeView1, dialog.clerkNode(first));
    QCOMPARE(dialog.checkedCodes(), QSet<QString>{QStringLiteral("A01")});
}

void TestAdminWindows::assistantMessagesAndTheAlert()
{
    Fixture f;
    const qint64 admin = f.addEmployee(QStringLiteral("administrator"), QStringLiteral("男"), QStringLiteral("管理员"));
    f.addEmployee(QStringLiteral("clerk"), QStringLiteral("女"), QStringLiteral("录入员"));
    QVERIFY(logIn(f.db(), QStringLiteral("clerk"), QString()));
    {
        TPDAForm pda;
        // The recipient list holds both employees.
        QCOMPARE(pda.CheckListBox1->count(), 2);
        // Sending checks the title first, then the recipient; a successful send clears the title.
        pda.SpeedButton2->click();
        QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 请输入信息标题"));
        pda.MTitle->setText(QStringLiteral("报表"));
        pda.SpeedButton2->click();
        QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 请指定具体的接收用户"));
        QVERIFY(pda.checkRecipient(admin));
        pda.MMemo->setPlainText(QStringLiteral("请查收"));
        pda.SpeedButton2->click();
        QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 消息发送成功"));
        QVERIFY(pda.MTitle->text().isEmpty());
        pda.Sent->click();
        QCOMPARE(pda.RzStringGrid1->cell(1, 0), QStringLiteral("接受人"));
        QCOMPARE(column(pda.RzStringGrid1, 1), QStringList{QStringLiteral("administrator")});
        // A double click in the sent view marks nothing.
        pda.RzStringGrid1->selectCell(0, 1);
        pda.RzStringGrid1DblClick();
        QCOMPARE(column(pda.RzStringGrid1, 5), QStringList{QStringLiteral("未读")});
    }

    QVERIFY(logIn(f.db(), QStringLiteral("administrator"), QString()));
    TMainForm main(f.store);
    f.boxes.shown.clear();
    // At the administrator's login the alert counts one new message.
    main.ToolButton1Click();
    QCOMPARE(f.boxes.shown, QStringList{QStringLiteral("information: \n\n你有1条新消息")});

    TPDAForm pda;
    QCOMPARE(pda.RzStringGrid1->cell(1, 0), QStringLiteral("发送人"));
    QCOMPARE(column(pda.RzStringGrid1, 1), QStringList{QStringLiteral("clerk")});
    QCOMPARE(column(pda.RzStringGrid1, 3), QStringList{QStringLiteral("报表")});
    QCOMPARE(column(pda.RzStringGrid1, 4), QStringList{QStringLiteral("请查收")});
    pda.RzStringGrid1->selectCell(0, 1);
    // Double-clicking the received message marks it read, after which the alert shows nothing.
    pda.RzStringGrid1DblClick();
    QCOMPARE(column(pda.RzStringGrid1, 5), QStringList{QStringLiteral("已读")});
    f.boxes.shown.clear();
    main.ToolButton1Click();
    QVERIFY(f.boxes.shown.isEmpty());

    pda.RzStringGrid1->selectCell(0, 1);
    // Deleting the only message leaves the title row and one empty row.
    pda.SpeedButton1->click();
    QCOMPARE(pda.RzStringGrid1->rowCount(), 2);
    QVERIFY(pda.RzStringGrid1->cell(0, 1).isEmpty());
}

void TestAdminWindows::assistantAddressesAndMemos()
{
    Fixture f;
    f.addEmployee(QStringLiteral("clerk"), QStringLiteral("女"), QStringLiteral("录入员"));
    QVERIFY(logIn(f.db(), QStringLiteral("clerk"), QString()));
    TPDAForm pda;
    // An address needs a name; a successful save clears the entries for the next one.
    pda.SpeedButton4->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 请输入用户名称"));
    pda.Edit2->setText(QStringLiteral("王"));
    pda.Edit3->setText(QStringLiteral("010"));
    pda.SpeedButton4->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 记录保存成功"));
    QVERIFY(pda.Edit2->text().isEmpty());
    pda.Edit2->setText(QStringLiteral("李"));
    pda.SpeedButton4->click();
    QCOMPARE(column(pda.RzStringGrid2, 1), QStringList({QStringLiteral("王"), QStringLiteral("李")}));

    // Picking a row loads it; 确定 overwrites that row.
    pda.RzStringGrid2->selectCell(0, 1);
    QCOMPARE(pda.Edit2->text(), QStringLiteral("王"));
    QCOMPARE(pda.Edit3->text(), QStringLiteral("010"));
    pda.Edit2->setText(QStringLiteral("王二"));
    pda.SpeedButton4->click();
    QCOMPARE(column(pda.RzStringGrid2, 1), QStringList({QStringLiteral("王二"), QStringLiteral("李")}));
    // With no row picked since, a save adds one.
    pda.Edit2->setText(QStringLiteral("赵"));
    pda.SpeedButton4->click();
    QCOMPARE(column(pda.RzStringGrid2, 1).size(), 3);
    // Row 2 is 李; deleting it leaves 王二 and 赵 and clears the entries.
    pda.RzStringGrid2->selectCell(0, 2);
    pda.SpeedButton5->click();
    QCOMPARE(column(pda.RzStringGrid2, 1), QStringList({QStringLiteral("王二"), QStringLiteral("赵")}));
    QVERIFY(pda.Edit2->text().isEmpty());

    // Memos: saved without text, overwritten, deleted; the date stays after a save.
    const QDateTime when(QDate(2003, 11, 20), QTime(8, 0));
    // The memo date picker starts on a fixed default date.
    QCOMPARE(pda.DateTimePicker1->date(), QDate(2003, 11, 17));
    pda.DateTimePicker1->setValue(when);
    // A memo saves even with empty text, and the picker keeps the chosen date after the save.
    pda.SpeedButton3->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 记录保存成功"));
    QCOMPARE(column(pda.RzStringGrid3, 2), QStringList{QString()});
    QCOMPARE(pda.DateTimePicker1->value(), when);
    pda.RzStringGrid3->selectCell(0, 1);
    pda.Memo2->setPlainText(QStringLiteral("交报表"));
    pda.SpeedButton3->click();
    QCOMPARE(column(pda.RzStringGrid3, 2), QStringList{QStringLiteral("交报表")});
    QCOMPARE(column(pda.RzStringGrid3, 1), QStringList{QStringLiteral("2003-11-20 08:00:00")});
    pda.RzStringGrid3->selectCell(0, 1);
    // Deleting the only memo leaves the title row and one empty row.
    pda.SpeedButton6->click();
    QCOMPARE(pda.RzStringGrid3->rowCount(), 2);
    QVERIFY(pda.RzStringGrid3->cell(0, 1).isEmpty());
}

namespace {

// Employees 1 张三 (man), 2 李四 (woman); `rows` log rows a minute apart from
// 16 November 2003 00:00, alternating between them.
void fillLog(Fixture &f, int rows)
{
    // On a fresh scratch database these two employees get ids 1 and 2, which the log rows below
    // refer to.
    f.addEmployee(QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("录入员"));
    f.addEmployee(QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("录入员"));
    const QDateTime start(QDate(2003, 11, 16), QTime(0, 0));
    bulkInsert(f.db(), QStringLiteral("Logs"), {QStringLiteral("L_E_ID"), QStringLiteral("L_DATE"), QStringLiteral("L_OPERATE")},
               rows, [&](int i) {
                   // Even rows go to employee 1 and odd rows to employee 2; row i is logged i
                   // minutes after the start, so row 299 falls at 04:59.
                   return QVariantList{1 + i % 2, Dialect::toDb(start.addSecs(60 * i)),
                                       QStringLiteral("操作%1").arg(i)};
               });
}

// Walks the path from the log tree's first top-level item, matching each child by its text.
QTreeWidgetItem *logNode(TSysForm &form, const QStringList &path)
{
    QTreeWidgetItem *item = form.RzTreeView1->topLevelItem(0);
    for (const QString &text : path)
        item = child(item, text);
    return item;
}

} // namespace

void TestAdminWindows::logWindowFetchesAsItScrolls()
{
    Fixture f;
    fillLog(f, 600);
    TSysForm form;
    form.show();
    LogTableModel *model = form.model();
    // The model first loads one window of rows and reports that more can be fetched.
    QCOMPARE(model->rowCount(), LogTableModel::WindowRows);
    QVERIFY(model->canFetchMore());
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("操作时间"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("张三"));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("2003-11-16 00:01:00"));
    // Scrolling to the bottom makes the view ask for more rows; the loop then fetches the rest
    // until all 600 are in.
    form.RzStringGrid1->scrollToBottom();
    QTRY_VERIFY(model->rowCount() > LogTableModel::WindowRows);
    while (model->canFetchMore())
        model->fetchMore();
    QCOMPARE(model->rowCount(), 600);
    QCOMPARE(model->index(599, 3).data().toString(), QStringLiteral("操作599"));
}

void TestAdminWindows::logWindowFiltersAndSearches()
{
    Fixture f;
    fillLog(f, 40);
    TSysForm form;
    LogTableModel *model = form.model();
    QCOMPARE(model->rowCount(), 40);
    // The root holds the two sex groups and starts collapsed.
    QVERIFY(form.RzTreeView1->topLevelItem(0)->childCount() == 2);
    QVERIFY(!form.RzTreeView1->topLevelItem(0)->isExpanded());
    clickNode(form.RzTreeView1, logNode(form, {QStringLiteral("女")}));
    // The 女 group gives 李四's 20 odd rows; 张三's node gives his 20 even ones.
    QCOMPARE(model->rowCount(), 20);
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("李四"));
    clickNode(form.RzTreeView1, logNode(form, {QStringLiteral("男"), QStringLiteral("张三")}));
    QCOMPARE(model->rowCount(), 20);
    clickNode(form.RzTreeView1, form.RzTreeView1->topLevelItem(0));
    QCOMPARE(model->rowCount(), 40);

    // The pickers keep their time of day when another day is chosen.
    QCOMPARE(form.FromDate->value(), QDateTime(QDate(2003, 11, 16), QTime(0, 0)));
    // The To picker starts at a fixed default time; changing only the day keeps that time.
    QCOMPARE(form.ToDate->value(), QDateTime(QDate(2003, 11, 16), QTime(16, 6, 54)));
    form.ToDate->setDate(QDate(2003, 11, 15));
    QCOMPARE(form.ToDate->value(), QDateTime(QDate(2003, 11, 15), QTime(16, 6, 54)));
    form.ToDate->setDate(QDate(2003, 11, 16));
    // Rows at minutes 0 .. 39 of the day: all in the period; then only 00:10 .. 00:19.
    form.SpeedButton1->click();
    QCOMPARE(model->rowCount(), 40);
    // Minutes 10 to 19 inclusive give 10 rows.
    form.FromDate->setValue(QDateTime(QDate(2003, 11, 16), QTime(0, 10)));
    form.ToDate->setValue(QDateTime(QDate(2003, 11, 16), QTime(0, 19)));
    form.SpeedButton1->click();
    QCOMPARE(model->rowCount(), 10);
    // Every operation in the range, 操作10 to 操作19, contains "操作1", so the count stays at 10.
    form.Edit1->setText(QStringLiteral("操作1"));
    form.SpeedButton1->click();
    QCOMPARE(model->rowCount(), 10);
    // The search text also matches the employee's name: 李四 has the odd rows 11, 13, 15, 17 and 19
    // in the range, which makes 5.
    form.Edit1->setText(QStringLiteral("李四"));
    form.SpeedButton1->click();
    QCOMPARE(model->rowCount(), 5);
}

void TestAdminWindows::logWindowDeletesItsOwnSelection()
{
    Fixture f;
    fillLog(f, 5);
    TSysForm form;
    form.show();
    form.ToolButton3->trigger();
    // With no row made current since the window opened, delete does nothing, not even ask.
    QVERIFY(f.boxes.shown.isEmpty()); // nothing picked since the window opened
    form.RzStringGrid1->setCurrentIndex(form.model()->index(2, 0));
    // Model row 2 is the third log row, whose key is 3.
    QCOMPARE(form.selectedKey(), 3);
    form.ToolButton3->trigger();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 数据删除成功"));
    // The row stays on show until the next load; a second delete finds nothing.
    QCOMPARE(form.model()->rowCount(), 5);
    form.ToolButton3->trigger();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 没有删除任何记录：所选日志已不存在"));
    Query q(f.db(), QStringLiteral("SELECT COUNT(*) FROM Logs"));
    q.exec();
    q.next();
    // One of the five rows is gone from the table even though the grid still shows five.
    QCOMPARE(q.value(0).toInt(), 4);
}

void TestAdminWindows::logWindowPrintsTheWholeList()
{
    Fixture f;
    fillLog(f, 300);
    TSysForm form;
    form.show();
    QList<GridReport> printed;
    setGridReportPresenter([&](const GridReport &report) { printed << report; });
    form.ToolButton4->trigger();
    // Printing the whole list may have to fetch beyond the grid's loaded rows, so the test waits
    // for the report to arrive.
    QTRY_COMPARE(printed.size(), 1);
    clickNode(form.RzTreeView1, logNode(form, {QStringLiteral("女")}));
    form.ToolButton4->trigger(); // 150 rows, all in the grid already
    QCOMPARE(printed.size(), 2);
    setGridReportPresenter({});
    QCOMPARE(printed[0].layout.title, QStringLiteral("系统日志______________________报表"));
    // 300 log rows plus the header row; the last is row 299 (odd, so 李四) at 299 minutes, 04:59.
    QCOMPARE(printed[0].rows.size(), 301);
    QCOMPARE(printed[0].rows[0], LogTableModel::headers());
    QCOMPARE(printed[0].rows[300],
             QStringList({QStringLiteral("300"), QStringLiteral("李四"), QStringLiteral("2003-11-16 04:59:00"),
                          QStringLiteral("操作299")}));
    // 150 rows for the 女 group plus the header.
    QCOMPARE(printed[1].rows.size(), 151);
}

void TestAdminWindows::mainWindowOpensTheAdministrationWindows()
{
    Fixture f;
    f.addEmployee(QStringLiteral("administrator"), QStringLiteral("男"), QStringLiteral("管理员"));
    QVERIFY(logIn(f.db(), QStringLiteral("administrator"), QString()));
    TMainForm main(f.store);
    main.show();
    for (const char *item : {"SYSLOG", "Popedom", "ToolButton7", "SetPass"})
        QVERIFY2(main.action(QString::fromLatin1(item))->isEnabled(), item);
    main.action(QStringLiteral("SYSLOG"))->trigger();
    // The log window opens in the main window's child slot 41, and closing it empties that slot
    // once the close has been processed.
    QVERIFY(qobject_cast<TSysForm *>(main.child(41)));
    main.child(41)->close();
    QTRY_VERIFY(!main.child(41));
}

QTEST_MAIN(TestAdminWindows)
#include "tst_admin_windows.moc"
