#pragma once

#include "data/EditorTarget.h"
#include "data/StoredRow.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The supplier editor: a new supplier, or the stored one it is opened on.
// After a save it goes on as an editor of a new supplier, so that a further
// 确定 enters a copy.
class TManufactoryForm : public QDialog
{
    Q_OBJECT

public:
    TManufactoryForm(EditorTarget target, QWidget *parent = nullptr);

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

private:
    void FormShow(const EditorTarget &target);

    std::optional<LoadedRow> m_loaded;
};
