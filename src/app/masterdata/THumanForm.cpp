/*
 * Builds the personnel browser and handles its clicks. The side tree lists each person kind, its
 * groups and its records with their keys. A click on a tree node, or a search, fills the employee
 * list view or the customer/supplier grid through showKind, which also keeps the listed keys in
 * m_listedIds in list order. A click in a list turns a row index into m_pick through pickListed,
 * and the edit, delete and double-click handlers take their key from that pick or, for delete,
 * from the tree node. m_searchMode decides whether the kind to act on comes from the search combo
 * or from the selected tree node.
 */
#include "masterdata/THumanForm.h"

#include "data/GridReportPrint.h"
#include "data/ListWindowFrame.h"
#include "data/Lookups.h"
#include "data/StringGrid.h"
#include "masterdata/PeopleListView.h"
#include "masterdata/TCustomerForm.h"
#include "masterdata/TEmployeeForm.h"
#include "masterdata/TManufactoryForm.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These are the employee list view's column headers; the first text of each row becomes the item
// caption and the rest fill its detail columns.
const QStringList EmployeeColumns = {QStringLiteral("姓    名"), QStringLiteral("姓    别"), QStringLiteral("年    龄"),
                                     QStringLiteral("电    话"), QStringLiteral("地    址"), QStringLiteral("电子邮件"),
                                     QStringLiteral("简    介")};
// The widths pair with EmployeeColumns by position.
const QList<int> EmployeeWidths = {120, 30, 30, 100, 200, 100, 100};

struct GridColumns
{
    QStringList headers;
    QList<int> widths;
};

// This is called only for customers and suppliers, and any kind other than Customers gets the
// supplier columns. Headers and widths line up by position: 12 for customers and 7 for suppliers.
const GridColumns &gridColumns(PersonKind kind)
{
    static const GridColumns customers{
        {QStringLiteral("客户名称"), QStringLiteral("负责人"), QStringLiteral("地址"), QStringLiteral("地点"),
         QStringLiteral("手机"), QStringLiteral("邮政编码"), QStringLiteral("电话"), QStringLiteral("结款方式"),
         QStringLiteral("需要铺货"), QStringLiteral("负责进货人"), QStringLiteral("负责收货人"), QStringLiteral("业务负责人")},
        {150, 60, 150, 30, 60, 60, 60, 40, 40, 60, 60, 60}};
    static const GridColumns suppliers{
        {QStringLiteral("供货商名称"), QStringLiteral("地址"), QStringLiteral("地点"), QStringLiteral("电话"),
         QStringLiteral("手机"), QStringLiteral("负责人"), QStringLiteral("说明")},
        {200, 200, 30, 60, 70, 80, 100}};
    return kind == PersonKind::Customers ? customers : suppliers;
}

} // namespace

// showModal defaults to a blocking exec, and openEditor calls it for every editor.
THumanForm::THumanForm(QWidget *parent) : QWidget(parent), showModal([](QDialog &d) { d.exec(); })
{
    setWindowTitle(QStringLiteral("人员信息"));

    ListWindowFrame frame(this, QStringLiteral("人员信息"));
    RzPageControl1 = frame.sideTabs();
    RzTreeView1 = frame.tree();
    ToolBar1 = frame.toolBar();

    ComboBox1 = new QComboBox;
    // The combo items follow personKinds() order, so personKinds().at(ComboBox1->currentIndex())
    // maps a choice back to its kind.
    for (PersonKind kind : personKinds())
        ComboBox1->addItem(personKindText(kind));
    Edit1 = new QLineEdit;
    SpeedButton1 = new QPushButton(QStringLiteral("执行"));
    auto *searchBox = new QGroupBox(QStringLiteral("搜索条件"));
    auto *searchForm = new QFormLayout(searchBox);
    searchForm->addRow(QStringLiteral("类型："), ComboBox1);
    searchForm->addRow(QStringLiteral("关键字："), Edit1);
    searchForm->addRow(QString(), SpeedButton1);
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(searchBox);
    searchLayout->addStretch();
    frame.setSearchPage(searchPage);

    auto *addMenu = new QMenu(this);
    N2 = addMenu->addAction(QStringLiteral("员工信息"));
    N3 = addMenu->addAction(QStringLiteral("客户信息"));
    N5 = addMenu->addAction(QStringLiteral("供货商信息"));
    ToolButton1 = frame.addMenuTool(QStringLiteral("新增"), QStyle::SP_FileDialogNewFolder, addMenu);
    const ListWindowFrame::RecordTools tools = frame.addRecordTools();
    ToolButton2 = tools.edit;
    ToolButton3 = tools.remove;
    ToolButton5 = tools.refresh;
    ToolButton6 = tools.print;
    frame.addSeparator();
    auto *viewMenu = new QMenu(this);
    N1 = viewMenu->addAction(QStringLiteral("缩略图"));
    N4 = viewMenu->addAction(QStringLiteral("详细列表"));
    ToolButton8 = frame.addMenuTool(QStringLiteral("查看"), QStyle::SP_FileDialogListView, viewMenu);
    frame.addSeparator();
    ToolButton10 = frame.addTool(ListWindowFrame::Tool::Close);

    RzListView1 = new PeopleListView;
    RzStringGrid1 = new StringGrid;
    auto *lists = new QWidget;
    // Both lists share one stacked layout, and showKind finds it again through RzListView1's
    // parent widget.
    auto *stack = new QStackedLayout(lists);
    stack->addWidget(RzListView1);
    stack->addWidget(RzStringGrid1);
    stack->setCurrentWidget(RzListView1);
    frame.setList(lists);

    connect(RzTreeView1, &QTreeWidget::itemClicked, this, &THumanForm::RzTreeView1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &THumanForm::SpeedButton1Click);
    connect(N2, &QAction::triggered, this, [this] { openEditor(PersonKind::Employees, EditorTarget::newRecord()); });
    connect(N3, &QAction::triggered, this, [this] { openEditor(PersonKind::Customers, EditorTarget::newRecord()); });
    connect(N5, &QAction::triggered, this, [this] { openEditor(PersonKind::Suppliers, EditorTarget::newRecord()); });
    connect(ToolButton2, &QAction::triggered, this, &THumanForm::ToolButton2Click);
    connect(ToolButton3, &QAction::triggered, this, &THumanForm::ToolButton3Click);
    connect(ToolButton5, &QAction::triggered, this, &THumanForm::reloadTree);
    connect(ToolButton6, &QAction::triggered, this, &THumanForm::ToolButton6Click);
    connect(N1, &QAction::triggered, this, [this] { RzListView1->setStyle(PeopleListView::Style::LargeIcons); });
    connect(N4, &QAction::triggered, this, [this] { RzListView1->setStyle(PeopleListView::Style::Details); });
    connect(RzListView1, &PeopleListView::clicked, this, &THumanForm::RzListView1Click);
    connect(RzListView1, &PeopleListView::doubleClicked, this, &THumanForm::RzListView1DblClick);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &THumanForm::RzStringGrid1SelectCell);
    connect(RzStringGrid1, &StringGrid::cellDoubleClicked, this, &THumanForm::RzStringGrid1DblClick);

    // The employee columns are set first, so the list view has headers before anything is listed.
    RzListView1->setColumns(EmployeeColumns, EmployeeWidths);
    reloadTree();
}

// Rebuilds the tree in three levels: a root for each kind, a group node for each group text, and
// one record node for each person, with its key in Qt::UserRole. If the load fails, the old tree
// stays.
void THumanForm::reloadTree()
{
    QList<PersonRoot> roots;
    if (!guarded([&] { roots = loadPersonnelTree(DM().POSADOConn); }))
        return;
    RzTreeView1->clear();
    const QIcon rootIcon = style()->standardIcon(QStyle::SP_DirHomeIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon recordIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const PersonRoot &root : roots) {
        auto *rootNode = new QTreeWidgetItem(RzTreeView1, {personKindText(root.kind)});
        rootNode->setIcon(0, rootIcon);
        for (const PersonGroup &group : root.groups) {
            auto *groupNode = new QTreeWidgetItem(rootNode, {group.text});
            groupNode->setIcon(0, groupIcon);
            for (const PersonName &member : group.members) {
                auto *recordNode = new QTreeWidgetItem(groupNode, {member.name});
                recordNode->setIcon(0, recordIcon);
                recordNode->setData(0, Qt::UserRole, member.id);
            }
        }
    }
    // The lists and the pick are emptied because their keys may no longer match the new tree.
    clearGrid(RzStringGrid1);
    RzListView1->clearItems();
    m_listedIds.clear();
    m_pick.reset();
}

QTreeWidgetItem *THumanForm::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = RzTreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Counts the ancestors of a node: 0 for a kind root, 1 for a group, 2 for a record.
int THumanForm::levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// Walks up to the root and matches its text against personKindText; a root that matches no kind
// counts as Employees.
PersonKind THumanForm::kindOf(const QTreeWidgetItem *node)
{
    while (node->parent())
        node = node->parent();
    for (PersonKind kind : personKinds())
        if (personKindText(kind) == node->text(0))
            return kind;
    return PersonKind::Employees;
}

void THumanForm::showKind(PersonKind kind, const PersonFilter &filter)
{
    // Pick and keys are reset first, so a failed load leaves nothing to pick.
    m_pick.reset();
    m_listedIds.clear();
    // The cast depends on both lists sitting in the QStackedLayout built in the constructor.
    auto *stack = static_cast<QStackedLayout *>(RzListView1->parentWidget()->layout());
    if (kind == PersonKind::Employees) {
        showEmployees(filter);
        stack->setCurrentWidget(RzListView1);
    } else {
        showGrid(kind, filter);
        stack->setCurrentWidget(RzStringGrid1);
    }
    // This is set even when the load failed, so the print and pick handlers see the kind of the
    // page now on show.
    m_kindOnShow = kind;
}

// Rows are added in the order listPeople returns them, and their keys go to m_listedIds in that
// same order, so list index i belongs to m_listedIds[i].
void THumanForm::showEmployees(const PersonFilter &filter)
{
    RzListView1->setColumns(EmployeeColumns, EmployeeWidths);
    QList<PersonRow> rows;
    if (!guarded([&] { rows = listPeople(DM().POSADOConn, PersonKind::Employees, filter); }))
        return;
    for (const PersonRow &row : rows) {
        // The second text decides the item's look: 男 counts as male, anything else does not.
        RzListView1->addItem(row.texts.value(0), row.texts.mid(1), row.texts.value(1) == QStringLiteral("男"));
        m_listedIds << row.id;
    }
}

void THumanForm::showGrid(PersonKind kind, const PersonFilter &filter)
{
    clearGrid(RzStringGrid1);
    QList<PersonRow> rows;
    if (!guarded([&] { rows = listPeople(DM().POSADOConn, kind, filter); }))
        return;
    const GridColumns &columns = gridColumns(kind);
    resetGridColumns(*RzStringGrid1, columns.widths, columns.headers, 0);
    // Row 0 holds the headers, so n rows need n+1 grid rows; an empty result still gets 2, which
    // leaves one blank body row. For example, 3 customers give 4 rows, with the first customer on
    // row 1.
    RzStringGrid1->setRowCount(rows.isEmpty() ? 2 : int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].texts.size(); ++c)
            RzStringGrid1->setCell(c, r + 1, rows[r].texts[c]);
        m_listedIds << rows[r].id;
    }
}

void THumanForm::RzTreeView1Click()
{
    const QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    // Leaving search mode makes later edits and deletes take their kind from the tree node instead
    // of the combo.
    m_searchMode = false;
    showKind(kindOf(node), PersonFilter{false, levelOf(node), node->text(0)});
}

void THumanForm::SpeedButton1Click()
{
    // An empty keyword does nothing and keeps the current mode and list.
    if (Edit1->text().isEmpty())
        return;
    m_searchMode = true;
    showKind(personKinds().at(ComboBox1->currentIndex()), PersonFilter{true, 0, Edit1->text()});
}

// In search mode the combo's current kind is used; otherwise the kind of the selected tree node,
// or none when no node is selected.
std::optional<PersonKind> THumanForm::kindToActOn() const
{
    if (m_searchMode)
        return personKinds().at(ComboBox1->currentIndex());
    if (const QTreeWidgetItem *node = selectedNode())
        return kindOf(node);
    return std::nullopt;
}

// Each editor is a local object, so it lives only while showModal runs; nothing here refreshes the
// lists after it closes.
void THumanForm::openEditor(PersonKind kind, const EditorTarget &target)
{
    switch (kind) {
    case PersonKind::Employees: {
        TEmployeeForm dialog(target, this);
        showModal(dialog);
        break;
    }
    case PersonKind::Customers: {
        TCustomerForm dialog(target, this);
        showModal(dialog);
        break;
    }
    case PersonKind::Suppliers: {
        TManufactoryForm dialog(target, this);
        showModal(dialog);
        break;
    }
    }
}

qint64 THumanForm::pickedId(PersonKind kind) const
{
    // A pick of another kind counts as no pick: a customer picked earlier gives 0 when an employee
    // action asks.
    return m_pick && m_pick->kind == kind ? m_pick->id : 0;
}

void THumanForm::pickListed(int index)
{
    // Indices outside the listed keys, such as -1 from the grid's header row, are ignored and the
    // previous pick is kept.
    if (m_kindOnShow && index >= 0 && index < m_listedIds.size())
        m_pick = Pick{*m_kindOnShow, m_listedIds.at(index)};
}

void THumanForm::ToolButton2Click()
{
    // With nothing of that kind picked, the editor gets key 0.
    if (const auto kind = kindToActOn())
        openEditor(*kind, EditorTarget::record(pickedId(*kind)));
}

// Builds the delete target. A pick always wins. In the tree, without a pick, a record node deletes
// itself, a group node its whole group and a root node its whole kind.
void THumanForm::ToolButton3Click()
{
    DeleteTarget target;
    if (m_searchMode) {
        target.kind = personKinds().at(ComboBox1->currentIndex());
        target.id = pickedId(target.kind);
        if (target.id == 0) {
            messages().information(QStringLiteral("请先选择要删除的记录"));
            return;
        }
    } else {
        const QTreeWidgetItem *node = selectedNode();
        if (!node)
            return;
        target.kind = kindOf(node);
        target.id = pickedId(target.kind);
        const int level = levelOf(node);
        // Only the group and root cases change target.scope; the many test below treats anything
        // but DeleteScope::Record as a bulk delete.
        if (target.id == 0 && level == 2)
            target.id = node->data(0, Qt::UserRole).toLongLong();
        else if (target.id == 0 && level == 0)
            target.scope = DeleteScope::All;
        else if (target.id == 0 && level == 1) {
            target.scope = DeleteScope::Group;
            target.group = node->text(0);
        }
    }
    Database &db = DM().POSADOConn;
    qint64 candidates = 0;
    // The count taken before marking lets the message tell a record that had already gone from one
    // that simply was not marked.
    if (!guarded([&] { candidates = countToDelete(db, target); }))
        return;
    // One click must not mark a whole group of records unasked.
    const bool many = target.scope != DeleteScope::Record;
    // A single record is marked without a question.
    if (many && !messages().question(QStringLiteral("你确定要删除")))
        return;
    qint64 marked = 0;
    if (!guarded([&] { marked = markDeleted(db, target); }))
        return;
    // For example, a group delete that marks 5 rows reports 共删除 5 条记录, while a single record only
    // gets 数据删除成功.
    if (marked == 0)
        messages().information(candidates == 0 && target.scope == DeleteScope::Record
                                   ? QStringLiteral("没有删除任何记录：所选记录已不存在，可能已被其他用户删除")
                                   : QStringLiteral("没有删除任何记录"));
    else
        messages().information(many ? QStringLiteral("数据删除成功\n共删除 %1 条记录").arg(marked)
                                     : QStringLiteral("数据删除成功"));
}

void THumanForm::ToolButton6Click()
{
    // Printing needs a selected tree node and a customer or supplier grid on show; the employee
    // list has no report.
    if (!selectedNode() || !m_kindOnShow || *m_kindOnShow == PersonKind::Employees)
        return;
    // The customer list answers one variable more than its template prints.
    if (*m_kindOnShow == PersonKind::Customers)
        showGridReport(this, *RzStringGrid1, reportTemplate(ReportId::CustomerList), gridCells(*RzStringGrid1, 13));
    else
        showGridReport(this, *RzStringGrid1, reportTemplate(ReportId::SupplierList), gridCells(*RzStringGrid1, 7));
}

void THumanForm::RzListView1Click()
{
    pickListed(RzListView1->selectedIndex());
}

void THumanForm::RzListView1DblClick()
{
    // The row is picked again before the editor opens, so the editor gets that row's key.
    const int index = RzListView1->selectedIndex();
    if (index < 0)
        return;
    pickListed(index);
    openEditor(PersonKind::Employees, EditorTarget::record(pickedId(PersonKind::Employees)));
}

void THumanForm::RzStringGrid1SelectCell(int, int row)
{
    // The column is ignored, and grid row r maps to list index r-1.
    pickListed(row - 1);
}

void THumanForm::RzStringGrid1DblClick()
{
    const auto kind = kindToActOn();
    // The list view has its own double-click handler, so the employee kind is skipped here.
    if (kind && *kind != PersonKind::Employees)
        openEditor(*kind, EditorTarget::record(pickedId(*kind)));
}
