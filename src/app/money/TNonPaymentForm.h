#pragma once

#include "books/BillChoices.h"
#include "money/FundsSide.h"
#include "money/Settlement.h"

#include <QDialog>

#include <optional>

class ChoiceGroup;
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

// Settlement entry: money received from customers or paid to suppliers,
// by partner (everything open at once) or by bill number (one amount), and
// the payments recorded, which can be deleted.
class TNonPaymentForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNonPaymentForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QRadioButton *RadioButton1; // 结款
    QRadioButton *RadioButton2; // 付款
    // 按客户
    QCheckBox *CheckBox1;
    QDateTimeEdit *AFromDate;
    QDateTimeEdit *AToDate;
    QComboBox *ComboBox1;       // partner
    QLabel *Label11;            // 货款金额
    QLabel *Label7;             // 已付金额
    QLabel *Label12;            // 未付金额
    QLabel *Label5;             // 约定结款日期
    QDateTimeEdit *APayDate;
    QComboBox *ComboBox3;       // handler
    QComboBox *ComboBox2;       // voucher names, shown only
    ChoiceGroup *RzRadioGroup3; // 支付形式
    QPlainTextEdit *Memo1;
    // 按单号
    QCheckBox *CheckBox2;
    QDateTimeEdit *BFromDate;
    QDateTimeEdit *BToDate;
    QComboBox *ComboBox4;       // partner
    QComboBox *ComboBox5;       // bill number
    QLabel *Label17;            // 交易人
    QLabel *Label18;            // 交易时间
    QLabel *Label21;            // 货款金额
    QLabel *Label22;            // 未付金额
    QDateTimeEdit *BPayDate;
    QComboBox *ComboBox6;       // handler
    QLineEdit *Edit1;           // 本次结款金额
    ChoiceGroup *RzRadioGroup1; // 支付形式
    ChoiceGroup *RzRadioGroup2; // 有无返点
    QPlainTextEdit *Memo2;
    // 浏览
    StringGrid *RzStringGrid1;
    QPushButton *SpeedButton1;  // 确定
    QPushButton *SpeedButton3;  // 删除
    QPushButton *SpeedButton2;  // 关闭

    Funds::Side side() const { return m_side; }
    const std::optional<Funds::BillDue> &foundBill() const { return m_found; }

    void SpeedButton1Click();
    void SpeedButton3Click();
    void RadioButtonClick();
    void ComboBox1Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void RzPageControl1Change(int index);
    void RzStringGrid1SelectCell(int col, int row);

private:
    void loadLists();
    void showPartnerSummary();
    void showBillDue(const QString &serial);
    void showPayments();
    void settleByPartner();
    void payByNumber();
    std::optional<Funds::DateRange> rangeA() const;
    std::optional<Funds::DateRange> rangeB() const;

    Funds::Side m_side = Funds::Side::Customers;
    QList<Books::NamedKey> m_partners;
    QList<Books::NamedKey> m_handlers;
    std::optional<Funds::BillDue> m_found;
    QList<Funds::PaymentRow> m_payments;
    std::optional<qint64> m_selectedPayment;
};
