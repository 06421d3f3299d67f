#pragma once

#include "data/EditorTarget.h"
#include "data/StoredRow.h"

#include <QDialog>

#include <optional>

class ChoiceGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The customer editor: a new customer, or the stored one it is opened on.
// After a save it goes on as an editor of a new customer, so that a further
// 确定 enters a copy.
class TCustomerForm : public QDialog
{
    Q_OBJECT

public:
    TCustomerForm(EditorTarget target, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit1;  // 客户名称
    QComboBox *ComboBox1; // 地点
    QLineEdit *Edit7;  // 负责人
    QLineEdit *Edit3;  // 办公室电话
    QLineEdit *Edit8;  // 手机
    QLineEdit *Edit5;  // 电子邮件
    QLineEdit *Edit4;  // 客户地址
    QLineEdit *Edit9;  // 邮政编码
    QLineEdit *Edit6;  // 负责进货人
    QLineEdit *Edit10; // 负责收货人
    QLineEdit *Edit11; // 业务负责人
    ChoiceGroup *RadioGroup1; // 需要铺货
    ChoiceGroup *RadioGroup2; // 习惯结帐方式
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;

    void SpeedButton1Click();

private:
    void FormShow(const EditorTarget &target);

    std::optional<LoadedRow> m_loaded;
};
