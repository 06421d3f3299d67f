/*
 * Tests the employee, customer and supplier editor forms against a scratch database opened on
 * TDM's connection. Fixture resets the globals, sets the current user id, captures message boxes,
 * and finds the live record of a given name so that a form can be opened as the browser would open
 * it. A form is built from an EditorTarget: newRecord(), or record(id), where 0 means nothing was
 * picked. The form saves when SpeedButton1 is clicked. The tests then read the rows back with
 * Query, loadEmployee or loadCustomer, and check password hashes with verifyPassword. Saving twice
 * from the same form inserts a copy. A save over a row that another connection has changed is
 * refused.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/StoredRow.h"
#include "data/Query.h"
#include "data/EditorTarget.h"
#include "masterdata/ChoiceGroup.h"
#include "masterdata/PersonRecords.h"
#include "masterdata/TCustomerForm.h"
#include "masterdata/TEmployeeForm.h"
#include "masterdata/TManufactoryForm.h"
#include "shell/PasswordHash.h"
#include "shell/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Members are built in declaration order: the message recorder, then the scratch database, then
// the data module whose connection the constructor opens.
struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;

    Fixture()
    {
        // The globals are reset so that no state left by an earlier test reaches this one.
        globals() = Globals();
        // This user id is what the save logs record. The employee save test counts a log row with
        // L_E_ID=1.
        globals().currentUserId = QStringLiteral("1");
        scratch.open(dm.POSADOConn);
    }
    // The globals are reset again on exit, after the test body has run.
    ~Fixture() { globals() = Globals(); }

    // The editor of the live record of that name, as the browser opens it
    // when that record is picked (0 when there is none: nothing picked).
    EditorTarget edit(const QString &name, const QString &table = QStringLiteral("Employees"))
    {
        // Each table's columns share a one-letter prefix. For example, "Customers" gives "SELECT
        // C_ID FROM Customers WHERE C_EXIST=0 AND C_NAME=:name". Any table other than Employees or
        // Customers, such as Manufactory, gets M.
        const QString prefix = table == QStringLiteral("Employees") ? QStringLiteral("E")
                               : table == QStringLiteral("Customers") ? QStringLiteral("C")
                                                                      : QStringLiteral("M");
        Query q(dm.POSADOConn, QStringLiteral("SELECT %1_ID FROM %2 WHERE %1_EXIST=0 AND %1_NAME=:name").arg(prefix, table));
        q.bind(QStringLiteral(":name"), name).exec();
        // When no live row has that name, record(0) is returned, which the forms treat as nothing
        // picked.
        return EditorTarget::record(q.next() ? q.value(0).toLongLong() : 0);
    }

    // Runs a query and returns the first column of its first row as an integer, so it is used with
    // COUNT(*) statements.
    qint64 count(const QString &sql)
    {
        Query q(dm.POSADOConn, sql);
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    }
};

// Writes a 24 by 32 picture filled with one colour into dir, in the given format, and returns its
// path.
QString writePicture(const QTemporaryDir &dir, const QString &name, const char *format, Qt::GlobalColor color)
{
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

} // namespace

class TestPersonEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void employeeNewShowsDefaults();
    void employeeEmptyNameRefused();
    void newEmployeeNeverGetsTheEmptyPasswordUnasked_data();
    void newEmployeeNeverGetsTheEmptyPasswordUnasked();
    void employeeSaveLogsAndSecondSaveCopies();
    void employeeEditLoadsWithoutPassword();
    void employeeRenameWithPhotoKeepsPhotoOnTheRow();
    void employeeMissingRecordOpensEmptyAndInserts();
    void employeeOverLongValueShowsDriverMessage();
    void customerNewHasNoPlace();
    void customerRoundTripOfChoices();
    void supplierProposesFirstPlace();
    void staleSaveIsToldAndKeepsTheEntries();
};

void TestPersonEditors::employeeNewShowsDefaults()
{
    Fixture f;
    TEmployeeForm form(EditorTarget::newRecord());
    // A new employee form takes the application title, starts with the default sex and role, and
    // masks the password entry.
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("男"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("录入员"));
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.Edit6->echoMode(), QLineEdit::Password);
}

void TestPersonEditors::employeeEmptyNameRefused()
{
    Fixture f;
    TEmployeeForm form(EditorTarget::newRecord());
    // Save is clicked twice: once with the name empty and once with only spaces. The same refusal
    // appears both times, so blank names count as empty, and no row is inserted.
    form.SpeedButton1->click();
    form.Edit1->setText(QStringLiteral("   "));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入员工姓名"),
                                         QStringLiteral("information: 请输入员工姓名")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 0);
}

void TestPersonEditors::newEmployeeNeverGetsTheEmptyPasswordUnasked_data()
{
    // true opens the form the way the new button does. false opens it as editing with no record
    // picked (record(0)). Both cases must behave as a new employee.
    QTest::addColumn<bool>("picked");
    QTest::newRow("新增") << true;
    QTest::newRow("编辑 with nothing picked") << false;
}

void TestPersonEditors::newEmployeeNeverGetsTheEmptyPasswordUnasked()
{
    QFETCH(bool, picked);
    Fixture f;
    TEmployeeForm form(picked ? EditorTarget::newRecord() : EditorTarget::record(0));
    QCOMPARE(form.Edit6->placeholderText(), QString()); // no "leave empty" hint for a new one
    form.Edit1->setText(QStringLiteral("新人"));
    // A new employee without a typed password is refused with the prompt, and nothing is inserted.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入新员工的系统密码；如确实要用空密码，请选中“空密码”")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 0);

    // Only the explicit EmptyPassword choice lets the save through, and the stored hash then
    // verifies against an empty string.
    form.EmptyPassword->setChecked(true);
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 数据更新成功"));
    Query q(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_NAME='新人'"));
    q.exec();
    QVERIFY(q.next());
    QVERIFY(verifyPassword(q.text(QStringLiteral("E_PASSWORD")), QString()));
}

void TestPersonEditors::employeeSaveLogsAndSecondSaveCopies()
{
    Fixture f;
    TEmployeeForm form(EditorTarget::newRecord());
    // The form is shown so that the typed keys reach the password entry.
    form.show();
    form.Edit1->setText(QStringLiteral("张三"));
    QTest::keyClicks(form.Edit6, QStringLiteral("pw"));
    // Return in the name entry saves just as the button does.
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 数据更新成功")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新员工资料信息' AND L_E_ID=1")), 1);
    // The second click on the same form inserts another row with the same name. The form stays
    // open, and both rows carry the "pw" hash.
    form.SpeedButton1->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_NAME='张三'")), 2);
    QVERIFY(form.isVisible());
    Query q(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD FROM Employees ORDER BY E_ID"));
    q.exec();
    while (q.next())
        QVERIFY(verifyPassword(q.text(QStringLiteral("E_PASSWORD")), QStringLiteral("pw")));
}

void TestPersonEditors::employeeEditLoadsWithoutPassword()
{
    Fixture f;
    EmployeeSave save;
    // Values are given in field order. The form below reads the name, sex, role and introduction
    // back from them.
    save.values = {QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("28"), QStringLiteral("123"),
                   QStringLiteral("上海"), QStringLiteral("l@s.cn"), QStringLiteral("管理员"), QStringLiteral("简介"), {}};
    save.password = QStringLiteral("Secret");
    // std::nullopt as the stored row makes this an insert.
    saveEmployee(f.dm.POSADOConn, std::nullopt, save);
    TEmployeeForm form(f.edit(QStringLiteral("李四")));
    // An existing record's password entry shows a hint that leaving it empty keeps the password.
    QCOMPARE(form.Edit6->placeholderText(), QStringLiteral("不修改请留空"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("李四"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("女"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("管理员"));
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("简介"));
    // The stored value is never shown, and left alone it stays.
    QCOMPARE(form.Edit6->text(), QString());
    form.Edit2->setText(QStringLiteral("29"));
    // Only the age changes. Because the password entry was left empty, the stored hash still
    // matches "Secret".
    form.SpeedButton1->click();
    Query q(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD, E_AGE FROM Employees WHERE E_NAME='李四'"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("E_AGE")), QStringLiteral("29"));
    QVERIFY(verifyPassword(q.text(QStringLiteral("E_PASSWORD")), QStringLiteral("Secret")));

    // The second 确定 enters a copy that logs in with the same password.
    form.Edit1->setText(QStringLiteral("李四二"));
    // This second save from the same form inserts a copy under the new name. The copy has the
    // edited age and the same password hash, not an empty one.
    form.SpeedButton1->click();
    Query copy(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD, E_AGE FROM Employees WHERE E_NAME='李四二'"));
    copy.exec();
    QVERIFY(copy.next());
    QCOMPARE(copy.text(QStringLiteral("E_AGE")), QStringLiteral("29"));
    QVERIFY(verifyPassword(copy.text(QStringLiteral("E_PASSWORD")), QStringLiteral("Secret")));
    QVERIFY(!verifyPassword(copy.text(QStringLiteral("E_PASSWORD")), QString()));

    // The empty password is set on purpose only.
    TEmployeeForm again(f.edit(QStringLiteral("李四")));
    // A freshly opened editor with EmptyPassword checked replaces the stored password with the
    // empty one.
    again.EmptyPassword->setChecked(true);
    again.SpeedButton1->click();
    Query p(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_NAME='李四'"));
    p.exec();
    QVERIFY(p.next());
    QVERIFY(verifyPassword(p.text(QStringLiteral("E_PASSWORD")), QString()));
}

void TestPersonEditors::employeeRenameWithPhotoKeepsPhotoOnTheRow()
{
    Fixture f;
    QTemporaryDir dir;
    EmployeeSave save;
    save.values.name = QStringLiteral("王五");
    save.password = QString();
    // saveEmployee's result carries the new row's id, which is used below to load the row
    // directly.
    const qint64 id = saveEmployee(f.dm.POSADOConn, std::nullopt, save).id;
    TEmployeeForm form(f.edit(QStringLiteral("王五")));
    form.Edit1->setText(QStringLiteral("王五一"));
    // PNG, JPG and BMP files are all accepted, and the last choice, the BMP, is the one kept.
    for (const auto &[name, format] : {std::pair{"p.png", "PNG"}, std::pair{"p.jpg", "JPG"}, std::pair{"p.bmp", "BMP"}})
        QVERIFY(form.choosePhoto(writePicture(dir, QString::fromLatin1(name), format, Qt::red)));
    QVERIFY(!form.Image1->pixmap().isNull());
    QFile bmp(dir.filePath(QStringLiteral("p.bmp")));
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    const QByteArray bytes = bmp.readAll();
    // The rename and the photo are saved to the same row id, and the photo is stored as the chosen
    // file's bytes.
    form.SpeedButton1->click();
    const auto stored = loadEmployee(f.dm.POSADOConn, id);
    QVERIFY(stored);
    QCOMPARE(stored->values.name, QStringLiteral("王五一"));
    QCOMPARE(stored->values.photo, bytes); // the file's own bytes

    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A file that is not a picture is refused.
    QVERIFY(!form.choosePhoto(text.fileName()));
}

void TestPersonEditors::employeeMissingRecordOpensEmptyAndInserts()
{
    Fixture f;
    // No employee has id 42, so the form opens empty, with the role defaulting to 管理员 rather than
    // the new-record default. Its save inserts.
    TEmployeeForm form(EditorTarget::record(42));
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("男"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("管理员"));
    form.Edit1->setText(QStringLiteral("新人"));
    QTest::keyClicks(form.Edit6, QStringLiteral("pw"));
    form.SpeedButton1->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_NAME='新人'")), 1);
}

void TestPersonEditors::employeeOverLongValueShowsDriverMessage()
{
    Fixture f;
    TEmployeeForm form(EditorTarget::newRecord());
    form.Edit1->setText(QStringLiteral("张三"));
    form.Edit6->setText(QStringLiteral("pw"));
    // The entry stops at its column's width...
    QCOMPARE(form.Edit2->maxLength(), 2);
    // ...and should the database still refuse a value, the box names the entry.
    form.Edit2->setMaxLength(32767);
    form.Edit2->setText(QStringLiteral("123"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown[0], QStringLiteral("error: “年龄”太长，最多只能输入2个字符。"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);
}

void TestPersonEditors::customerNewHasNoPlace()
{
    Fixture f;
    TCustomerForm form(EditorTarget::newRecord());
    // A new customer has three places to choose from, with none selected, and fixed defaults in
    // both radio groups.
    QCOMPARE(form.ComboBox1->count(), 3);
    QCOMPARE(form.ComboBox1->currentIndex(), -1);
    QCOMPARE(form.RadioGroup1->selectedText(), QStringLiteral("否"));
    QCOMPARE(form.RadioGroup2->selectedText(), QStringLiteral("现结"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入客户名称")}));
    form.Edit1->setText(QStringLiteral("甲公司"));
    form.SpeedButton1->click();
    // The place was never chosen, so it is saved as an empty string. The single log row shows that
    // the save went through.
    QCOMPARE(loadCustomer(f.dm.POSADOConn, f.edit(QStringLiteral("甲公司"), QStringLiteral("Customers")).id)->values.place,
             QString());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新客户资料信息'")), 1);
}

void TestPersonEditors::customerRoundTripOfChoices()
{
    Fixture f;
    TCustomerForm form(EditorTarget::newRecord());
    form.Edit1->setText(QStringLiteral("乙公司"));
    // Index 1 is read back as 上海市 when the customer is reopened.
    form.ComboBox1->setCurrentIndex(1);
    form.RadioGroup1->selectText(QStringLiteral("是"));
    form.RadioGroup2->selectText(QStringLiteral("批结"));
    form.Edit9->setText(QStringLiteral("200000"));
    form.SpeedButton1->click();

    const EditorTarget second = f.edit(QStringLiteral("乙公司"), QStringLiteral("Customers"));
    TCustomerForm again(second);
    QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("上海市"));
    QCOMPARE(again.RadioGroup1->selectedText(), QStringLiteral("是"));
    QCOMPARE(again.RadioGroup2->selectedText(), QStringLiteral("批结"));
    QCOMPARE(again.Edit9->text(), QStringLiteral("200000"));

    // A postal code too long for its column: the entry's name, nothing stored.
    again.Edit9->setMaxLength(32767);
    again.Edit9->setText(QStringLiteral("1234567"));
    again.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("error: “邮政编码”太长，最多只能输入6个字符。"));
    QCOMPARE(loadCustomer(f.dm.POSADOConn, second.id)->values.postalCode, QStringLiteral("200000"));

    // A customer id that does not exist opens with two place entries, the first of them empty.
    TCustomerForm missing(EditorTarget::record(42));
    QCOMPARE(missing.ComboBox1->count(), 2);
    QCOMPARE(missing.ComboBox1->itemText(0), QString());
}

void TestPersonEditors::supplierProposesFirstPlace()
{
    Fixture f;
    TManufactoryForm form(EditorTarget::newRecord());
    // Unlike the employee form, the supplier form has an empty window title, and a new supplier is
    // proposed the first place, 北京市.
    QCOMPARE(form.windowTitle(), QString());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("北京市"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入供货商名称")}));
    form.Edit1->setText(QStringLiteral("丁厂"));
    // Index 2 picks 天津市, the place the DELETE below removes from Position.
    form.ComboBox1->setCurrentIndex(2);
    form.SpeedButton1->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新供货商信息'")), 1);

    // A supplier whose place left the list is proposed the first place.
    Query(f.dm.POSADOConn, QStringLiteral("DELETE FROM Position WHERE P_Name='天津市'")).exec();
    // "Manufactory" gives the M prefix in Fixture::edit.
    TManufactoryForm again(f.edit(QStringLiteral("丁厂"), QStringLiteral("Manufactory")));
    QCOMPARE(again.Edit1->text(), QStringLiteral("丁厂"));
    QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("北京市"));
}

// Another client changes the customer while this editor has it open: the
// save is refused with a message, and what the user typed stays.
void TestPersonEditors::staleSaveIsToldAndKeepsTheEntries()
{
    Fixture f;
    CustomerRecord record;
    record.name = QStringLiteral("甲公司");
    // The customer is inserted with only a name. Its id opens the editor below before any other
    // change is made.
    const qint64 id = saveCustomer(f.dm.POSADOConn, std::nullopt, record).id;
    TCustomerForm form(EditorTarget::record(id));
    form.Edit4->setText(QStringLiteral("我的地址"));

    // A second Database is opened on the same scratch data to act as the other client.
    Database other;
    f.scratch.open(other, false);
    CustomerRecord theirs = loadCustomer(other, id)->values;
    theirs.phone = QStringLiteral("别人的电话");
    // Saving against the row just loaded updates the customer's phone from the other connection.
    saveCustomer(other, loadCustomer(other, id)->row, theirs);

    // The form's save uses the row it loaded before the other client's change, so it is refused
    // with one message.
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.size(), 1);
    QVERIFY2(f.boxes.shown[0].contains(QStringLiteral("已被其他用户修改或删除")), qPrintable(f.boxes.shown[0]));
    // The typed address stays in the entry. Stored, the other client's phone is kept, the address
    // is still empty, and no copy was inserted.
    QCOMPARE(form.Edit4->text(), QStringLiteral("我的地址"));
    const auto stored = loadCustomer(f.dm.POSADOConn, id);
    QCOMPARE(stored->values.phone, QStringLiteral("别人的电话"));
    QCOMPARE(stored->values.address, QString());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Customers")), 1);

    // Opened afresh it saves, on top of the other client's change.
    TCustomerForm again(EditorTarget::record(id));
    again.Edit4->setText(QStringLiteral("我的地址"));
    again.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("information: 数据更新成功"));
    QCOMPARE(loadCustomer(f.dm.POSADOConn, id)->values.phone, QStringLiteral("别人的电话"));
    QCOMPARE(loadCustomer(f.dm.POSADOConn, id)->values.address, QStringLiteral("我的地址"));
}

QTEST_MAIN(TestPersonEditors)
#include "tst_person_editors.moc"
