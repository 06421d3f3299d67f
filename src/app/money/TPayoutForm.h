#pragma once

#include "books/BillChoices.h"
#include "data/StoredRow.h"
#include "money/Expenses.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class StringGrid;

// Expense payouts: entered, listed, loaded back for correction (the row
// selected in the list is overwritten by the next save) and deleted.
class TPayoutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPayoutForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QLineEdit *Edit1;          // 费用金额
    QComboBox *ComboBox1;      // 经手人
    QComboBox *ComboBox2;      // 支出方式
    QDateTimeEdit *PayDate;
    QPlainTextEdit *Memo1;     // 支出原因
    QPlainTextEdit *Memo2;     // 说明
    StringGrid *RzStringGrid1;
    QPushButton *SpeedButton1; // 保存
    QPushButton *SpeedButton3; // 删除
    QPushButton *SpeedButton2; // 关闭

    const std::optional<LoadedRow> &selectedKey() const { return m_selected; }

    void SpeedButton1Click();
    void SpeedButton3Click();
    void RzPageControl1Change(int index);
    void RzStringGrid1SelectCell(int col, int row);
    void RzStringGrid1DblClick();

private:
    void showPayouts();

    QList<Books::NamedKey> m_handlers;
    QList<Books::NamedKey> m_instruments;
    QList<Funds::ExpenseRow> m_rows;
    std::optional<LoadedRow> m_selected;
};
