/*
 * Lists, per bill number, what is owed by customers or to suppliers: the total, the paid part and
 * the open part, with a total row. The constructor lays out a side tree, a search page and a grid.
 * It fills the tree with a node for each finance view and that view's partners as children, then
 * shows the first list. A tree click or the 执行 button runs showAccounts, which takes the view and
 * partner from the search page or from the selected tree item and refills the grid. The search
 * page's partner combo and m_searchPartners are refilled together whenever that tab opens or the
 * partner kind changes.
 */
#include "money/TFinanceForm.h"

#include "data/GridReportPrint.h"
#include "data/ListWindowFrame.h"
#include "data/StringGrid.h"
#include "masterdata/ChoiceGroup.h"
#include "money/MoneyControls.h"
#include "money/TNonPaymentForm.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Funds;

namespace {

// Index of the search page among the side tabs; showAccounts and the tab and radio handlers
// compare the current tab with it.
constexpr int SearchTab = 1;
// Item data roles: the view is stored on parent and child nodes, the partner id only on children,
// so a parent node reads back as partner 0.
constexpr int ViewRole = Qt::UserRole;
constexpr int PartnerRole = Qt::UserRole + 1;

} // namespace

// By default the settlement dialog runs through exec, which blocks until it is closed.
TFinanceForm::TFinanceForm(QWidget *parent) : QWidget(parent), showModal([](QDialog &d) { d.exec(); })
{
    setWindowTitle(QStringLiteral("帐款明细"));
    ListWindowFrame frame(this, QStringLiteral("财务明细"));
    RzPageControl1 = frame.sideTabs();
    RzTreeView1 = frame.tree();
    ToolBar1 = frame.toolBar();

    RzRadioGroup1 = new ChoiceGroup(QStringLiteral("交易对象"), {QStringLiteral("客户"), QStringLiteral("供货商")});
    // Customers start chosen, so the search page first lists the partners of sales.
    RzRadioGroup1->selectText(QStringLiteral("客户"));
    ComboBox1 = new QComboBox;
    const DateRange year = currentYear();
    FromDate = makeDateTimePicker(year.from);
    ToDate = makeDateTimePicker(year.to);
    SpeedButton1 = new QPushButton(QStringLiteral("执行"));
    auto *criteria = new QGroupBox(QStringLiteral("搜索条件"));
    auto *form = new QFormLayout(criteria);
    form->addRow(ComboBox1);
    form->addRow(QStringLiteral("从："), FromDate);
    form->addRow(QStringLiteral("到："), ToDate);
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(RzRadioGroup1);
    searchLayout->addWidget(criteria);
    searchLayout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    searchLayout->addStretch();
    frame.setSearchPage(searchPage);

    ToolButton1 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("财务管理"));
    ToolButton4 = frame.addTool(ListWindowFrame::Tool::Print);
    frame.addSeparator();
    ToolButton6 = frame.addTool(ListWindowFrame::Tool::Close);

    RzStringGrid1 = new StringGrid;
    frame.setList(RzStringGrid1);

    connect(RzTreeView1, &QTreeWidget::itemClicked, this, &TFinanceForm::RzTreeView1Click);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TFinanceForm::RzPageControl1Change);
    // ChoiceGroup's buttons are found as its children, and each one gets the same click handler.
    for (QAbstractButton *choice : RzRadioGroup1->findChildren<QAbstractButton *>())
        connect(choice, &QAbstractButton::clicked, this, &TFinanceForm::RzRadioGroup1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFinanceForm::showAccounts);
    connect(ToolButton1, &QAction::triggered, this, &TFinanceForm::ToolButton1Click);
    connect(ToolButton4, &QAction::triggered, this, &TFinanceForm::ToolButton4Click);

    // The tree is filled before the first showAccounts; with nothing selected yet that first list
    // is the payables of all suppliers.
    fillTree();
    showAccounts();
}

void TFinanceForm::fillTree()
{
    const QIcon viewIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon partnerIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<Books::NamedKey> customers, suppliers;
    Database &db = DM().POSADOConn;
    // The result is ignored: partners that could not be read leave their views without children,
    // but every view node is still built.
    guarded([&] {
        customers = Books::partnerChoices(db, Books::BillType::Sale);
        suppliers = Books::partnerChoices(db, Books::BillType::Purchase);
    });
    QList<QTreeWidgetItem *> nodes;
    for (FinanceView view : financeViews()) {
        const FinanceViewInfo &info = financeViewInfo(view);
        auto *node = new QTreeWidgetItem({info.nodeText});
        node->setIcon(0, viewIcon);
        node->setData(0, ViewRole, int(view));
        QList<QTreeWidgetItem *> children;
        // A view's children come from the customer or supplier list according to its side, so
        // views of the same side list the same partners.
        for (const Books::NamedKey &partner : info.side == Side::Customers ? customers : suppliers) {
            auto *child = new QTreeWidgetItem({partner.name});
            child->setIcon(0, partnerIcon);
            child->setData(0, ViewRole, int(view));
            child->setData(0, PartnerRole, partner.id);
            children << child;
        }
        node->addChildren(children);
        nodes << node;
    }
    // Nodes are built first and added in one batch after clearing, so the tree never shows old and
    // new nodes together.
    RzTreeView1->clear();
    RzTreeView1->addTopLevelItems(nodes);
}

void TFinanceForm::showAccounts()
{
    // Without a chosen node the payables of all suppliers show; the search
    // tab always names one partner and the range.
    FinanceView view = FinanceView::Payables;
    NumberFilter filter;
    if (RzPageControl1->currentIndex() == SearchTab) {
        // Any choice other than 供货商 counts as customers.
        const bool customers = RzRadioGroup1->selectedText() != QStringLiteral("供货商");
        view = customers ? FinanceView::Receivables : FinanceView::Payables;
        filter.partnerId = chosenKey(ComboBox1, m_searchPartners);
        filter.range = DateRange{FromDate->dateTime(), ToDate->dateTime()};
    } else if (const QList<QTreeWidgetItem *> selected = RzTreeView1->selectedItems(); !selected.isEmpty()) {
        // A parent node has no PartnerRole data, so its partner reads as 0, the same filter as no
        // selection.
        view = FinanceView(selected.first()->data(0, ViewRole).toInt());
        filter.partnerId = selected.first()->data(0, PartnerRole).toLongLong();
    }
    const FinanceViewInfo &info = financeViewInfo(view);
    // Columns and titles are reset before any query, so a failed, refused or empty lookup leaves a
    // titled grid without old rows.
    resetGridColumns(*RzStringGrid1, financeWidths(), financeTitles(view), 0);
    RzStringGrid1->setSummaryRowCount(0);
    // A search for no partner at all finds nothing rather than everyone.
    if (RzPageControl1->currentIndex() == SearchTab && filter.partnerId == 0)
        return;
    QList<OpenNumber> rows;
    // A failed query and an empty result both stop here, leaving only the title row.
    if (!guarded([&] { rows = openNumbers(DM().POSADOConn, info.side, filter); }) || rows.isEmpty())
        return;
    const int n = int(rows.size());
    // Row 0 holds the titles, rows 1 to n the bills and row n+1 the total; for example, 3 bills
    // give 5 rows, with the total in row 4.
    RzStringGrid1->setRowCount(n + 2);
    RzStringGrid1->setSummaryRowCount(1);
    Money total;
    for (int r = 1; r <= n; ++r) {
        const OpenNumber &row = rows[r - 1];
        RzStringGrid1->setNumber(0, r, row.mainBillId);
        RzStringGrid1->setCell(1, r, row.partner);
        RzStringGrid1->setCell(2, r, row.serial);
        RzStringGrid1->setMoney(3, r, row.total);
        RzStringGrid1->setMoney(4, r, row.paid);
        RzStringGrid1->setMoney(5, r, row.open());
        RzStringGrid1->setCell(6, r, row.handler);
        // Views flagged totalsPaid add up what was paid and the others add up what is open; for
        // example, a bill of 100 with 30 paid and a bill of 50 with 50 paid total 80 paid or 70
        // open.
        total += info.totalsPaid ? row.paid : row.open();
    }
    // The caption and value columns are chosen per view, because each view has its own titles.
    RzStringGrid1->setCell(totalCaptionColumn(view), n + 1, info.totalCaption);
    RzStringGrid1->setMoney(totalValueColumn(view), n + 1, total);
}

void TFinanceForm::RzTreeView1Click()
{
    showAccounts();
}

void TFinanceForm::RzPageControl1Change(int index)
{
    // Partners load only when the search tab is opened, not in the constructor, so each visit
    // reads them again.
    if (index == SearchTab)
        fillSearchPartners();
}

void TFinanceForm::RzRadioGroup1Click()
{
    // On the tree tab the radio choice changes nothing until the search tab is opened.
    if (RzPageControl1->currentIndex() == SearchTab)
        fillSearchPartners();
}

void TFinanceForm::fillSearchPartners()
{
    const Books::BillType type = RzRadioGroup1->selectedText() == QStringLiteral("供货商") ? Books::BillType::Purchase
                                                                                         : Books::BillType::Sale;
    m_searchPartners.clear();
    guarded([&] { m_searchPartners = Books::partnerChoices(DM().POSADOConn, type); });
    fillNamedChoices(ComboBox1, m_searchPartners);
}

void TFinanceForm::ToolButton1Click()
{
    // The dialog lives on the stack, so showModal must finish with it before this method returns.
    TNonPaymentForm dialog(this);
    showModal(dialog);
}

void TFinanceForm::ToolButton4Click()
{
    // Prints with the finance-details template the cells of the grid's 7 columns, which are the
    // columns showAccounts fills.
    showGridReport(this, *RzStringGrid1, reportTemplate(ReportId::FinanceDetails), gridCells(*RzStringGrid1, 7));
}
