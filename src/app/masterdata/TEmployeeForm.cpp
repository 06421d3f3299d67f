/*
 * Builds the employee editor dialog and moves one employee record between its widgets and the
 * database. The constructor lays out the fields, a photo panel and the 确定/关闭 buttons, and FormShow
 * then fills them from the stored record when the target is an edit. SpeedButton1Click gathers the
 * widgets into an EmployeeSave, checks it with employeeSaveProblem and writes it with
 * saveEmployee. It then drops m_loaded and keeps the saved key in m_copyOf, so the next 确定 enters
 * a new employee. The photo bytes live in m_photo, which only choosePhoto sets, and go out with
 * every save.
 */
#include "masterdata/TEmployeeForm.h"

#include "data/ColumnEntry.h"
#include "masterdata/PersonRecords.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEmployeeForm::TEmployeeForm(EditorTarget target, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    Edit1 = new QLineEdit;
    ComboBox1 = new QComboBox;
    ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    Edit5 = new QLineEdit;
    Edit5->setMinimumWidth(fontMetrics().averageCharWidth() * 26); // an e-mail address
    ComboBox2 = new QComboBox;
    ComboBox2->addItems({QStringLiteral("管理员"), QStringLiteral("录入员")});
    Edit6 = new QLineEdit;
    Edit6->setEchoMode(QLineEdit::Password);
    EmptyPassword = new QCheckBox(QStringLiteral("空密码"));
    EmptyPassword->setToolTip(QStringLiteral("保存时把系统密码设为空"));
    Edit4 = new QLineEdit;
    // limitToColumn ties each line edit to its column in the Employees table; the sex, role,
    // password and introduction fields get no such limit here.
    limitToColumn(Edit1, "Employees", "E_NAME");
    limitToColumn(Edit2, "Employees", "E_AGE");
    limitToColumn(Edit3, "Employees", "E_PHONE");
    limitToColumn(Edit5, "Employees", "E_EMAIL");
    limitToColumn(Edit4, "Employees", "E_ADDR");
    Memo1 = new QPlainTextEdit;
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(70);

    GroupBox1 = new QGroupBox(QStringLiteral("员工信息"));
    auto *grid = new QGridLayout(GroupBox1);
    auto row = [&](int r, int c, const QString &label, QWidget *w) {
        grid->addWidget(new QLabel(label), r, c);
        grid->addWidget(w, r, c + 1);
    };
    row(0, 0, QStringLiteral("姓名："), Edit1);
    row(0, 2, QStringLiteral("性别："), ComboBox1);
    row(1, 0, QStringLiteral("年龄："), Edit2);
    row(1, 2, QStringLiteral("电话："), Edit3);
    row(2, 0, QStringLiteral("电子邮件："), Edit5);
    row(2, 2, QStringLiteral("权限类别："), ComboBox2);
    auto *password = new QHBoxLayout;
    password->addWidget(Edit6);
    password->addWidget(EmptyPassword);
    grid->addWidget(new QLabel(QStringLiteral("系统密码：")), 3, 0);
    grid->addLayout(password, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("地址：")), 4, 0);
    grid->addWidget(Edit4, 4, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("简介：")), 5, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 5, 1, 1, 3);

    Image1 = new QLabel;
    Image1->setFixedSize(120, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    SpeedButton3 = new QPushButton(QStringLiteral("浏览"));
    SpeedButton3->setAutoDefault(false);
    auto *photoBox = new QGroupBox(QStringLiteral("照片"));
    auto *photoLayout = new QVBoxLayout(photoBox);
    photoLayout->addWidget(Image1);
    photoLayout->addWidget(SpeedButton3);

    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1);
    top->addWidget(photoBox);

    // okCloseButtons fills in SpeedButton1 and SpeedButton2 through its parameters, and the
    // connects below depend on that.
    QHBoxLayout *buttons = okCloseButtons(SpeedButton1, SpeedButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TEmployeeForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QPushButton::clicked, this, &TEmployeeForm::SpeedButton3Click);

    FormShow(target);
}

void TEmployeeForm::FormShow(const EditorTarget &target)
{
    // A new employee starts as 男 and with the second role, 录入员, rather than 管理员.
    if (!target.isEdit()) {
        ComboBox1->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(1);
        return;
    }
    // With key 0, as when an edit is opened with nothing picked, the fields stay blank and
    // m_loaded stays empty, as for a new employee.
    if (target.id == 0)
        return;
    std::optional<LoadedEmployee> loaded;
    // guarded reports a failed load itself; loaded then stays empty and the form is left blank.
    guarded([&] { loaded = loadEmployee(DM().POSADOConn, target.id); });
    if (!loaded)
        return;
    m_loaded = loaded->row;
    // Only a stored employee has a password to keep.
    Edit6->setPlaceholderText(QStringLiteral("不修改请留空"));
    const EmployeeRecord *record = &loaded->values;
    Edit1->setText(record->name);
    Edit2->setText(record->age);
    Edit3->setText(record->phone);
    Edit4->setText(record->address);
    Edit5->setText(record->email);
    Memo1->setPlainText(record->introduction);
    // findText gives -1 for a stored text that is not one of the items, and the combo then keeps
    // its default choice.
    if (const int i = ComboBox1->findText(record->sex); i >= 0)
        ComboBox1->setCurrentIndex(i);
    if (const int i = ComboBox2->findText(record->role); i >= 0)
        ComboBox2->setCurrentIndex(i);
    // The stored photo is only displayed here; m_photo stays empty until a file is chosen.
    showPhoto(record->photo);
}

void TEmployeeForm::showPhoto(const QByteArray &bytes)
{
    QPixmap picture;
    // Empty or undecodable bytes clear the label rather than leave the previous picture on show.
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        Image1->clear();
        return;
    }
    // The aspect ratio is kept, so for example a 240×240 picture shows as 120×120 inside the
    // 120×150 frame.
    Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The bytes are decoded once to check that they are a picture; on failure m_photo and the label
// are left untouched.
bool TEmployeeForm::choosePhoto(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QPixmap check;
    if (!check.loadFromData(bytes))
        return false;
    m_photo = bytes;
    showPhoto(bytes);
    return true;
}

void TEmployeeForm::SpeedButton3Click()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择照片"), QString(),
        QStringLiteral("All (*.bmp);;图片 (*.bmp *.png *.jpg *.jpeg)"));
    // A cancelled dialog gives an empty path and no message; only a chosen file that cannot be
    // read as a picture gets one.
    if (!path.isEmpty() && !choosePhoto(path))
        messages().information(QStringLiteral("无法读取这个图片文件"));
}

void TEmployeeForm::SpeedButton1Click()
{
    EmployeeSave save;
    // The last member is left empty; the photo travels in save.photo instead.
    save.values = {Edit1->text(), ComboBox1->currentText(), Edit2->text(),   Edit3->text(),
                   Edit4->text(), Edit5->text(),            ComboBox2->currentText(), Memo1->toPlainText(), {}};
    // There are three cases. The checkbox sends an explicitly empty password, and typed text sends
    // that text. An empty field leaves save.password unassigned, which the placeholders present as
    // keeping the stored password or the one just saved.
    if (EmptyPassword->isChecked())
        save.password = QString();
    else if (!Edit6->text().isEmpty())
        save.password = Edit6->text();
    // This stays zero until an employee has been saved in this dialog.
    save.copyPasswordOf = m_copyOf;
    save.photo = m_photo;
    // !m_loaded tells the check whether the entry is a new employee.
    if (const QString problem = employeeSaveProblem(save, !m_loaded); !problem.isEmpty()) {
        messages().information(problem);
        return;
    }
    LoadedRow saved;
    // On a failed save guarded reports the error and m_loaded is kept, so another 确定 tries the
    // same record again.
    if (!guarded([&] { saved = saveEmployee(DM().POSADOConn, m_loaded, save); }))
        return;
    // From now on the entries describe a new employee, a copy of this one.
    m_loaded.reset();
    // saved.id is the key that saveEmployee returns for the row it wrote.
    m_copyOf = saved.id;
    Edit6->setPlaceholderText(QStringLiteral("留空则沿用刚保存的密码"));
    messages().information(QStringLiteral("数据更新成功"));
}
