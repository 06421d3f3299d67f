#pragma once

#include "data/EditorTarget.h"
#include "data/StoredRow.h"

#include <QByteArray>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The employee editor: a new employee, or the stored one it is opened on.
// After a save it goes on as an editor of a new employee, so that a further
// 确定 enters a copy. Employees are the program's users, so
// it also sets the role and the login password.
class TEmployeeForm : public QDialog
{
    Q_OBJECT

public:
    TEmployeeForm(EditorTarget target, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit1; // 姓名
    QComboBox *ComboBox1; // 性别
    QLineEdit *Edit2; // 年龄
    QLineEdit *Edit3; // 电话
    QLineEdit *Edit5; // 电子邮件
    QComboBox *ComboBox2; // 权限类别
    QLineEdit *Edit6; // 系统密码: never shows the stored one
    QCheckBox *EmptyPassword; // sets the empty password on purpose
    QLineEdit *Edit4; // 地址
    QPlainTextEdit *Memo1; // 简介
    QLabel *Image1;
    QPushButton *SpeedButton3; // 浏览
    QPushButton *SpeedButton1; // 确定
    QPushButton *SpeedButton2; // 关闭

    void SpeedButton1Click();
    void SpeedButton3Click();
    // Takes the picture file as the chosen photo; false when it is no picture.
    bool choosePhoto(const QString &path);


private:
    void FormShow(const EditorTarget &target);
    void showPhoto(const QByteArray &bytes);

    std::optional<QByteArray> m_photo;
    std::optional<LoadedRow> m_loaded;
    // The employee saved last: a copy entered after it takes its password.
    qint64 m_copyOf = 0;
};
