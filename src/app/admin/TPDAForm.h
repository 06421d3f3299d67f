#pragma once

#include "admin/Messages.h"
#include "data/StoredRow.h"

#include <QDialog>

#include <optional>

class DayPicker;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class StringGrid;

// The current user's personal assistant: messages to and from the other
// users, a private address book and private memos.
class TPDAForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPDAForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    // 系统信息
    QTabWidget *RzPageControl2;   // 发送新消息, 浏览信息
    QListWidget *CheckListBox1;   // 接收用户列表, items carry the employee's key
    QLineEdit *MTitle;
    QPlainTextEdit *MMemo;
    QPushButton *SpeedButton2;    // 发送
    QRadioButton *Received;       // 已接收
    QRadioButton *Sent;           // 已发送
    QPushButton *SpeedButton1;    // 删除 message
    StringGrid *RzStringGrid1;
    // 通讯录
    StringGrid *RzStringGrid2;
    QPushButton *SpeedButton5;    // 删除 address
    QLineEdit *Edit2;             // 姓名
    QLineEdit *Edit3;             // 电话
    QLineEdit *Edit4;             // 手机
    QLineEdit *Edit5;             // 电子邮件
    QPlainTextEdit *Memo3;        // 说明
    QPushButton *SpeedButton4;    // 确定 address
    // 备忘录
    StringGrid *RzStringGrid3;
    QPushButton *SpeedButton6;    // 删除 memo
    DayPicker *DateTimePicker1;
    QPlainTextEdit *Memo2;
    QPushButton *SpeedButton3;    // 确定 memo

    void SpeedButton2Click();
    void showMessages();
    void RzStringGrid1SelectCell(int col, int row);
    void RzStringGrid1DblClick();
    void SpeedButton1Click();
    void showAddresses();
    void RzStringGrid2SelectCell(int col, int row);
    void SpeedButton4Click();
    void SpeedButton5Click();
    void showMemos();
    void RzStringGrid3SelectCell(int col, int row);
    void SpeedButton3Click();
    void SpeedButton6Click();

    Admin::MessageBox box() const;
    // Checks the recipient of that key; false when it is not listed.
    bool checkRecipient(qint64 employeeId);

private:
    void FormShow();
    QWidget *buildMessagesPage();
    QWidget *buildAddressPage();
    QWidget *buildMemoPage();
    void clearAddressFields();
    qint64 userId() const;

    // Keys of the rows of each grid, grid row 1 first.
    QList<qint64> m_messageIds;
    QList<qint64> m_addressIds;
    QList<qint64> m_memoIds;
    qint64 m_messageKey = 0;
    // The address or memo picked and loaded: its 确定 overwrites it.
    std::optional<LoadedRow> m_address;
    std::optional<LoadedRow> m_memo;
};
