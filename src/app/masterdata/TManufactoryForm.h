#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The supplier editor: a new supplier, or the one the editor key names when
// the edit mode flag is "Edit".
class TManufactoryForm : public QDialog
{
    Q_OBJECT

public:
    explicit TManufactoryForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit1; // 供货商名称
    QLineEdit *Edit2; // 联系人
    QComboBox *ComboBox1; // 地点
    QLineEdit *Edit3; // 电话
    QLineEdit *Edit5; // 手机
    QLineEdit *Edit4; // 地址
    QPlainTextEdit *Memo1; // 简介
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;

    void SpeedButton1Click();
    void done(int result) override;

private:
    void FormShow();
};
