#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The logged-in user's password change. The stored password is a hash and
// cannot be shown, so 原密码 is typed by the user and checked against it.
class TSetPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TSetPassword(QWidget *parent = nullptr);

    QLineEdit *RzEdit1; // 原密码：
    QLineEdit *RzEdit2; // 新密码：
    QLineEdit *RzEdit3; // 确认密码：
    QPushButton *SpeedButton1; // 确定
    QPushButton *SpeedButton2; // 关闭

    void SpeedButton1Click();
};
