#pragma once

#include "analysis/ListingTable.h"

#include <QWidget>

#include <memory>

class BackgroundJob;
class QAction;
class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class StringGrid;

// The product analysis: for the products of a catalogue node or a search,
// the lines of one kind of bill, the stock of every specification, or the
// sales with their gross profit matched first in, first out against the
// purchases; printed as the grid shows it. A listing runs in the background
// under a progress window with 取消; closing the window cancels it.
class TPAnalyseForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPAnalyseForm(QWidget *parent = nullptr);
    ~TPAnalyseForm() override;

    QTabWidget *RzPageControl1;
    QTreeWidget *RzTreeView1;   // 产品列表: sorts, series, products
    QComboBox *ComboBox2;       // the level the keyword applies to
    QLineEdit *Edit1;           // 关键字
    QDateTimeEdit *FromDate;    // 从
    QDateTimeEdit *ToDate;      // 到
    QComboBox *ComboBox1;       // 交易对象
    QComboBox *ComboBox3;       // 帐单编号
    QPushButton *SpeedButton1;  // 搜索
    QToolBar *ToolBar1;
    QButtonGroup *RadioGroup2;  // the six kinds
    QAction *SpeedButton2;      // 打印
    QAction *SpeedButton3;      // 关闭
    StringGrid *RzStringGrid1;

    Analysis::ListingKind kind() const;
    // The listing in the background; its end fills the grid.
    BackgroundJob *job() const { return m_job; }
    // The kind and the statements of the listing last shown.
    Analysis::ListingKind shownKind() const { return m_shownKind; }

    void loadProductTree();
    void RadioGroup2Click();
    void RzTreeView1Click();
    void SpeedButton1Click();
    void ComboBox1Change();
    void SpeedButton2Click();

private:
    void showListing(bool searching);
    Analysis::ListingFilter filterFor(bool searching) const;
    void fillPartners();
    void showResult();

    BackgroundJob *m_job;
    std::shared_ptr<Analysis::ListingResult> m_result;
    Analysis::ListingKind m_runningKind = Analysis::ListingKind::Purchases;
    Analysis::ListingKind m_shownKind = Analysis::ListingKind::Purchases;
};
