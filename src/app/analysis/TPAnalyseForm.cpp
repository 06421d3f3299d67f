/*
 * Runs product listings of several kinds in a background job and shows their rows in a grid. The
 * radio group picks the kind. The side tabs choose between the product picked in the catalogue
 * tree and the search conditions, and filterFor turns that state into a ListingFilter. showListing
 * runs one job at a time, which fills a shared ListingResult; showResult moves that result into
 * the grid once the job succeeds. The running kind and the shown kind are kept apart, so printing
 * uses the layout of the rows on screen.
 */
#include "analysis/TPAnalyseForm.h"

#include "data/BackgroundJob.h"
#include "data/DateTimePicker.h"
#include "data/GridReportPrint.h"
#include "data/JobProgressDialog.h"
#include "data/ListWindowFrame.h"
#include "data/Lookups.h"
#include "data/ReportTemplate.h"
#include "data/StringGrid.h"
#include "masterdata/Catalogue.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Analysis;

namespace {

// Index of the side tab that filterFor treats as the search page.
constexpr int SearchTab = 1;

int treeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

// Stock and sales-profit listings have their own report layouts; every other kind prints with the
// bill-line layout.
ReportId reportOf(ListingKind kind)
{
    if (kind == ListingKind::Stock)
        return ReportId::StockList;
    if (kind == ListingKind::SalesProfit)
        return ReportId::SalesProfit;
    return ReportId::ProductBillLines;
}

} // namespace

TPAnalyseForm::TPAnalyseForm(QWidget *parent) : QWidget(parent), m_job(new BackgroundJob(this))
{
    setWindowTitle(QStringLiteral("产品分析"));

    ListWindowFrame frame(this, QStringLiteral("产品列表"));
    RzPageControl1 = frame.sideTabs();
    RzTreeView1 = frame.tree();
    ToolBar1 = frame.toolBar();

    ComboBox2 = new QComboBox;
    ComboBox2->addItems({QStringLiteral("产品类别"), QStringLiteral("产品系列"), QStringLiteral("产品名称"),
                         QStringLiteral("产品规格")});
    Edit1 = new QLineEdit;
    FromDate = makeDateTimePicker(QDateTime(QDate(2003, 1, 1), QTime(11, 48, 16)));
    ToDate = makeDateTimePicker(QDateTime(QDate(2003, 11, 13), QTime(11, 48, 42)));
    ComboBox1 = new QComboBox;
    ComboBox3 = new QComboBox;
    SpeedButton1 = new QPushButton(QStringLiteral("搜索"));
    auto *searchBox = new QGroupBox(QStringLiteral("搜索条件"));
    auto *searchForm = new QFormLayout(searchBox);
    searchForm->addRow(QStringLiteral("产品类别"), ComboBox2);
    searchForm->addRow(QStringLiteral("关键字"), Edit1);
    searchForm->addRow(QStringLiteral("从"), FromDate);
    searchForm->addRow(QStringLiteral("到"), ToDate);
    searchForm->addRow(QStringLiteral("交易对象"), ComboBox1);
    searchForm->addRow(QStringLiteral("帐单编号"), ComboBox3);
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(searchBox);
    searchLayout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    searchLayout->addStretch();
    frame.setSearchPage(searchPage);

    auto *kinds = new QGroupBox;
    auto *kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->setContentsMargins(6, 2, 6, 2);
    // Button ids are the indices into listingKindTexts, and kind() turns the checked id straight
    // into a ListingKind.
    RadioGroup2 = new QButtonGroup(this);
    const QStringList texts = listingKindTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts[i]);
        RadioGroup2->addButton(button, i);
        kindsLayout->addWidget(button);
    }
    RadioGroup2->button(0)->setChecked(true);
    ToolBar1->addWidget(kinds);
    frame.addSeparator();
    SpeedButton2 = frame.addTool(ListWindowFrame::Tool::Print);
    SpeedButton3 = frame.addTool(ListWindowFrame::Tool::Close);

    RzStringGrid1 = new StringGrid;
    frame.setList(RzStringGrid1);

    connect(RzTreeView1, &QTreeWidget::itemClicked, this, &TPAnalyseForm::RzTreeView1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TPAnalyseForm::SpeedButton1Click);
    connect(ComboBox1, &QComboBox::activated, this, &TPAnalyseForm::ComboBox1Change);
    connect(RadioGroup2, &QButtonGroup::idClicked, this, &TPAnalyseForm::RadioGroup2Click);
    connect(SpeedButton2, &QAction::triggered, this, &TPAnalyseForm::SpeedButton2Click);
    connect(SpeedButton3, &QAction::triggered, this, &QWidget::close);
    connect(m_job, &BackgroundJob::succeeded, this, &TPAnalyseForm::showResult);
    connect(m_job, &BackgroundJob::failed, this, [](const QString &message) { messages().error(message); });

    // Order matters here: the partner list and the first listing both read kind(), which needs the
    // radio buttons above with the first one checked.
    loadProductTree();
    fillPartners();
    showListing(false);
}

TPAnalyseForm::~TPAnalyseForm() = default;

ListingKind TPAnalyseForm::kind() const
{
    // checkedId is -1 when no button is checked. qBound turns that, or any id out of range, into a
    // valid kind, so -1 gives kind 0.
    return ListingKind(qBound(0, RadioGroup2->checkedId(), ListingKindCount - 1));
}

void TPAnalyseForm::loadProductTree()
{
    QList<Catalogue::Row> sorts, series, products;
    // All three levels are read inside one guard, so if a read fails the tree is left as it was
    // rather than cleared.
    if (!guarded([&] {
            Database &db = DM().POSADOConn;
            sorts = Catalogue::rows(db, Catalogue::Level::Sort);
            series = Catalogue::rows(db, Catalogue::Level::Series);
            products = Catalogue::rows(db, Catalogue::Level::Product);
        }))
        return;
    RzTreeView1->clear();
    const QIcon productIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QHash<qint64, QTreeWidgetItem *> sortNodes, seriesNodes;
    for (const Catalogue::Row &row : sorts) {
        auto *node = new QTreeWidgetItem({row.values.value(Catalogue::NameField).toString()});
        sortNodes.insert(row.id, node);
        RzTreeView1->addTopLevelItem(node);
    }
    for (const Catalogue::Row &row : series) {
        // A series whose sort was not read gets no node. Its products are then skipped too,
        // because only series that got a node are in seriesNodes.
        if (QTreeWidgetItem *up = sortNodes.value(row.parentId)) {
            auto *node = new QTreeWidgetItem(up, {row.values.value(Catalogue::NameField).toString()});
            seriesNodes.insert(row.id, node);
        }
    }
    for (const Catalogue::Row &row : products) {
        if (QTreeWidgetItem *up = seriesNodes.value(row.parentId)) {
            auto *node = new QTreeWidgetItem(up, {row.values.value(Catalogue::NameField).toString()});
            node->setIcon(0, productIcon);
        }
    }
}

void TPAnalyseForm::fillPartners()
{
    const ListingKind current = kind();
    QSignalBlocker blocker(ComboBox1);
    // The bill numbers depend on the partner, so they are cleared whenever the partner list is
    // rebuilt. They are filled again only when a partner is activated.
    ComboBox3->clear();
    ComboBox1->clear();
    ComboBox1->setEnabled(current != ListingKind::Stock);
    if (current == ListingKind::Stock)
        return;
    QStringList names;
    const bool suppliers = current == ListingKind::Purchases || current == ListingKind::PurchaseReturns;
    // A failed read leaves names empty, and the combo then has no current entry (index -1).
    guarded([&] { names = suppliers ? getSupplierNames(DM().POSADOConn) : getCustomerNames(DM().POSADOConn); });
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

ListingFilter TPAnalyseForm::filterFor(bool searching) const
{
    ListingFilter filter;
    const bool searchTab = RzPageControl1->currentIndex() == SearchTab;
    if (!searchTab) {
        const QList<QTreeWidgetItem *> selected = RzTreeView1->selectedItems();
        // Uses the first selected node. Its depth is cast to CatalogueLevel with the same
        // numbering as ComboBox2's index: a top-level node gives 0, a series 1 and a product 2.
        if (!selected.isEmpty())
            filter.product = ProductCondition{CatalogueLevel(treeLevel(selected.first())), selected.first()->text(0), false};
        return filter;
    }
    // The keyword counts only when 搜索 started the listing and the keyword is not empty.
    if (searching && !Edit1->text().isEmpty())
        filter.product = ProductCondition{CatalogueLevel(ComboBox2->currentIndex()), Edit1->text(), true};
    const ListingKind current = kind();
    // Dates and partner are applied only by 搜索. A tree click or a kind change while the search tab
    // is open keeps only the bill number, and only for trade-line kinds.
    if (searching) {
        filter.dates = DateRange{FromDate->dateTime(), ToDate->dateTime()};
        if (current != ListingKind::Stock)
            filter.partner = ComboBox1->currentText();
    }
    // The bill-line listings keep to the chosen number whenever the search tab is open.
    if (current != ListingKind::Stock && (searching || isTradeLineKind(current)))
        filter.serial = ComboBox3->currentText();
    return filter;
}

void TPAnalyseForm::showListing(bool searching)
{
    // A listing asked for while one is still running is ignored, so m_result is never replaced
    // while a job is still writing into it.
    if (m_job->isRunning())
        return;
    const ListingKind current = kind();
    const ListingFilter filter = filterFor(searching);
    m_runningKind = current;
    m_result = std::make_shared<ListingResult>();
    // The titles show at once; the rows follow when the listing is done.
    resetGridColumns(*RzStringGrid1, listingWidths(current), listingHeader(current), 0);
    // The task holds its own reference to the result object and fills it on the worker. The window
    // reads it only after succeeded.
    const std::shared_ptr<ListingResult> result = m_result;
    m_job->startOnSnapshot(DM().POSADOConn.params(), [result, current, filter](JobContext &context) {
        *result = runListing(context.database(), current, filter, &context);
        return QVariant();
    });
    new JobProgressDialog(m_job, listingKindText(current), this);
}

void TPAnalyseForm::showResult()
{
    if (!m_result)
        return;
    RzStringGrid1->setTable(m_result->table);
    RzStringGrid1->setColWidths(listingWidths(m_runningKind));
    // Only a finished listing changes m_shownKind, which printing uses to choose its layout.
    m_shownKind = m_runningKind;
}

void TPAnalyseForm::RadioGroup2Click()
{
    fillPartners();
    showListing(false);
}

void TPAnalyseForm::RzTreeView1Click()
{
    showListing(false);
}

void TPAnalyseForm::SpeedButton1Click()
{
    showListing(true);
}

void TPAnalyseForm::ComboBox1Change()
{
    QStringList serials;
    // kind() is passed as its int value together with the partner's name; a failed read gives an
    // empty list.
    guarded([&] { serials = getBillSerials(DM().POSADOConn, int(kind()), ComboBox1->currentText()); });
    ComboBox3->clear();
    ComboBox3->addItems(serials);
    // No bill number is preselected, so the combo's current text stays empty until the user picks
    // one.
    ComboBox3->setCurrentIndex(-1);
}

void TPAnalyseForm::SpeedButton2Click()
{
    // The layout follows m_shownKind, the kind whose rows are in the grid, not the radio button
    // checked now.
    const ReportTemplate &layout = reportTemplate(reportOf(m_shownKind));
    showGridReport(this, *RzStringGrid1, layout, gridCells(*RzStringGrid1, layout.cellCount()));
}
