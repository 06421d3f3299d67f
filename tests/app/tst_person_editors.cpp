#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/Query.h"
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

struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;

    Fixture()
    {
        globals() = Globals();
        globals().currentUserId = QStringLiteral("1");
        scratch.open(dm.POSADOConn);
    }
    ~Fixture() { globals() = Globals(); }

    void edit(const QString &name)
    {
        globals().editMode = QStringLiteral("Edit");
        globals().editorKey = name;
    }

    qint64 count(const QString &sql)
    {
        Query q(dm.POSADOConn, sql);
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    }
};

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
    void employeeSaveLogsAndSecondSaveCopies();
    void employeeEditLoadsWithoutPassword();
    void employeeRenameWithPhotoKeepsPhotoOnTheRow();
    void employeeMissingNameOpensEmptyAndInserts();
    void employeeOverLongValueShowsDriverMessage();
    void customerNewHasNoPlace();
    void customerRoundTripOfChoices();
    void supplierProposesFirstPlace();
    void closingEmptiesTheEditMode();
};

void TestPersonEditors::employeeNewShowsDefaults()
{
    Fixture f;
    TEmployeeForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("男"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("录入员"));
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.Edit6->echoMode(), QLineEdit::Password);
}

void TestPersonEditors::employeeEmptyNameRefused()
{
    Fixture f;
    TEmployeeForm form;
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入员工姓名")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 0);
}

void TestPersonEditors::employeeSaveLogsAndSecondSaveCopies()
{
    Fixture f;
    TEmployeeForm form;
    form.show();
    form.Edit1->setText(QStringLiteral("张三"));
    QTest::keyClicks(form.Edit6, QStringLiteral("pw"));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 数据更新成功")}));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新员工资料信息' AND L_E_ID=1")), 1);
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
    save.values = {QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("28"), QStringLiteral("123"),
                   QStringLiteral("上海"), QStringLiteral("l@s.cn"), QStringLiteral("管理员"), QStringLiteral("简介"), {}};
    save.password = QStringLiteral("Secret");
    saveEmployee(f.dm.POSADOConn, std::nullopt, save);
    f.edit(QStringLiteral("李四"));
    TEmployeeForm form;
    QCOMPARE(form.Edit1->text(), QStringLiteral("李四"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("女"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("管理员"));
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("简介"));
    // The stored value is never shown, and left alone it stays.
    QCOMPARE(form.Edit6->text(), QString());
    form.Edit2->setText(QStringLiteral("29"));
    form.SpeedButton1->click();
    Query q(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD, E_AGE FROM Employees"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("E_AGE")), QStringLiteral("29"));
    QVERIFY(verifyPassword(q.text(QStringLiteral("E_PASSWORD")), QStringLiteral("Secret")));

    // The empty password is set on purpose only.
    f.edit(QStringLiteral("李四"));
    TEmployeeForm again;
    again.EmptyPassword->setChecked(true);
    again.SpeedButton1->click();
    Query p(f.dm.POSADOConn, QStringLiteral("SELECT E_PASSWORD FROM Employees"));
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
    saveEmployee(f.dm.POSADOConn, std::nullopt, save);
    f.edit(QStringLiteral("王五"));
    TEmployeeForm form;
    form.Edit1->setText(QStringLiteral("王五一"));
    for (const auto &[name, format] : {std::pair{"p.png", "PNG"}, std::pair{"p.jpg", "JPG"}, std::pair{"p.bmp", "BMP"}})
        QVERIFY(form.choosePhoto(writePicture(dir, QString::fromLatin1(name), format, Qt::red)));
    QVERIFY(!form.Image1->pixmap().isNull());
    QFile bmp(dir.filePath(QStringLiteral("p.bmp")));
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    const QByteArray bytes = bmp.readAll();
    form.SpeedButton1->click();
    const auto stored = loadEmployee(f.dm.POSADOConn, QStringLiteral("王五一"));
    QVERIFY(stored);
    QCOMPARE(stored->photo, bytes); // the file's own bytes

    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QVERIFY(!form.choosePhoto(text.fileName()));
}

void TestPersonEditors::employeeMissingNameOpensEmptyAndInserts()
{
    Fixture f;
    f.edit(QStringLiteral("无此人"));
    TEmployeeForm form;
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("男"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("管理员"));
    form.Edit1->setText(QStringLiteral("新人"));
    form.SpeedButton1->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE E_NAME='新人'")), 1);
    QCOMPARE(globals().editMode, QString());
}

void TestPersonEditors::employeeOverLongValueShowsDriverMessage()
{
    Fixture f;
    TEmployeeForm form;
    form.Edit1->setText(QStringLiteral("张三"));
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
    TCustomerForm form;
    QCOMPARE(form.ComboBox1->count(), 3);
    QCOMPARE(form.ComboBox1->currentIndex(), -1);
    QCOMPARE(form.RadioGroup1->selectedText(), QStringLiteral("否"));
    QCOMPARE(form.RadioGroup2->selectedText(), QStringLiteral("现结"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入客户名称")}));
    form.Edit1->setText(QStringLiteral("甲公司"));
    form.SpeedButton1->click();
    QCOMPARE(loadCustomer(f.dm.POSADOConn, QStringLiteral("甲公司"))->place, QString());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新客户资料信息'")), 1);
}

void TestPersonEditors::customerRoundTripOfChoices()
{
    Fixture f;
    TCustomerForm form;
    form.Edit1->setText(QStringLiteral("乙公司"));
    form.ComboBox1->setCurrentIndex(1);
    form.RadioGroup1->selectText(QStringLiteral("是"));
    form.RadioGroup2->selectText(QStringLiteral("批结"));
    form.Edit9->setText(QStringLiteral("200000"));
    form.SpeedButton1->click();

    f.edit(QStringLiteral("乙公司"));
    TCustomerForm again;
    QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("上海市"));
    QCOMPARE(again.RadioGroup1->selectedText(), QStringLiteral("是"));
    QCOMPARE(again.RadioGroup2->selectedText(), QStringLiteral("批结"));
    QCOMPARE(again.Edit9->text(), QStringLiteral("200000"));

    // A postal code too long for its column: the entry's name, nothing stored.
    again.Edit9->setMaxLength(32767);
    again.Edit9->setText(QStringLiteral("1234567"));
    again.SpeedButton1->click();
    QCOMPARE(f.boxes.shown.last(), QStringLiteral("error: “邮政编码”太长，最多只能输入6个字符。"));
    QCOMPARE(loadCustomer(f.dm.POSADOConn, QStringLiteral("乙公司"))->postalCode, QStringLiteral("200000"));

    f.edit(QStringLiteral("无此客户"));
    TCustomerForm missing;
    QCOMPARE(missing.ComboBox1->count(), 2);
    QCOMPARE(missing.ComboBox1->itemText(0), QString());
}

void TestPersonEditors::supplierProposesFirstPlace()
{
    Fixture f;
    TManufactoryForm form;
    QCOMPARE(form.windowTitle(), QString());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("北京市"));
    form.SpeedButton1->click();
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 请输入供货商名称")}));
    form.Edit1->setText(QStringLiteral("丁厂"));
    form.ComboBox1->setCurrentIndex(2);
    form.SpeedButton1->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE='更新供货商信息'")), 1);

    // A supplier whose place left the list is proposed the first place.
    Query(f.dm.POSADOConn, QStringLiteral("DELETE FROM Position WHERE P_Name='天津市'")).exec();
    f.edit(QStringLiteral("丁厂"));
    TManufactoryForm again;
    QCOMPARE(again.Edit1->text(), QStringLiteral("丁厂"));
    QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("北京市"));
}

void TestPersonEditors::closingEmptiesTheEditMode()
{
    Fixture f;
    f.edit(QStringLiteral("x"));
    {
        TCustomerForm form;
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
    }
    QCOMPARE(globals().editMode, QString());
    f.edit(QStringLiteral("x"));
    {
        TManufactoryForm form;
        form.show();
        form.SpeedButton2->click();
    }
    QCOMPARE(globals().editMode, QString());
    f.edit(QStringLiteral("x"));
    {
        TEmployeeForm form;
        form.show();
        form.close();
    }
    QCOMPARE(globals().editMode, QString());
}

QTEST_MAIN(TestPersonEditors)
#include "tst_person_editors.moc"
