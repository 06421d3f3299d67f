#pragma once

#include "books/BillChoices.h"
#include "data/StoredRow.h"
#include "money/FundsSide.h"
#include "money/Promises.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class StringGrid;

// Agreed settlement dates with customers (结帐) and suppliers (付款):
// entered, listed by kind, loaded back for correction, voided and deleted.
class TPromiseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPromiseForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QLabel *Label1;              // the partner's label
    QComboBox *ComboBox1;        // partner
    QLabel *Label2;              // the contact person's label
    QLineEdit *Edit1;            // contact person
    QLineEdit *Edit2;            // 联系电话
    QComboBox *ComboBox2;        // 经手人
    QDateTimeEdit *PormiseDate;  // 约定结款时间
    QDateTimeEdit *TodayDate;    // 当前时间
    QPlainTextEdit *Memo1;       // 说明
    QCheckBox *CheckBox1;        // 无效
    StringGrid *RzStringGrid1;
    QRadioButton *RadioButton1;  // 结帐
    QRadioButton *RadioButton2;  // 付款
    QPushButton *SpeedButton1;   // 确定
    QPushButton *SpeedButton3;   // 删除
    QPushButton *SpeedButton2;   // 关闭

    Funds::Side side() const { return m_side; }
    const std::optional<LoadedRow> &selectedKey() const { return m_selected; }

    void SpeedButton1Click();
    void SpeedButton3Click();
    void RadioButtonClick();
    void RzPageControl1Change(int index);
    void RzStringGrid1SelectCell(int col, int row);
    void RzStringGrid1DblClick();

private:
    void loadPartners();
    void showPromises();

    Funds::Side m_side = Funds::Side::Customers;
    QList<Books::NamedKey> m_partners;
    QList<Books::NamedKey> m_handlers;
    QList<Funds::PromiseRow> m_rows;
    std::optional<LoadedRow> m_selected;
};
