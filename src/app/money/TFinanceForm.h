#pragma once

#include "books/BillChoices.h"
#include "money/FinanceViews.h"
#include "money/OpenAmounts.h"

#include <QWidget>

#include <functional>
#include <optional>

class ChoiceGroup;
class QAction;
class QComboBox;
class QDateTimeEdit;
class QDialog;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class StringGrid;

// Receivables and payables: per bill number of a partner's bills, their
// amount, what was paid and what is open, by view and partner from the
// tree or by partner and date range from the search; opens settlement
// entry and prints the grid.
class TFinanceForm : public QWidget
{
    Q_OBJECT

public:
    explicit TFinanceForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QTreeWidget *RzTreeView1;
    ChoiceGroup *RzRadioGroup1; // 交易对象
    QComboBox *ComboBox1;       // partner
    QDateTimeEdit *FromDate;
    QDateTimeEdit *ToDate;
    QPushButton *SpeedButton1;  // 执行
    QToolBar *ToolBar1;
    QAction *ToolButton1;       // 财务管理
    QAction *ToolButton4;       // 打印
    QAction *ToolButton6;       // 关闭
    StringGrid *RzStringGrid1;

    // How settlement entry is shown; tests replace it so that nothing blocks.
    std::function<void(QDialog &)> showModal;

    void showAccounts();
    void RzTreeView1Click();
    void RzPageControl1Change(int index);
    void RzRadioGroup1Click();
    void ToolButton1Click();
    void ToolButton4Click();

private:
    void fillTree();
    void fillSearchPartners();

    QList<Books::NamedKey> m_searchPartners;
};
