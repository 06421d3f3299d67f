/*
 * Lets an administrator assign permission codes to clerks. The left tree lists clerks grouped by
 * sex, and the right tree holds fixed groups of checkable functions, each function item storing
 * its code under CodeRole. Clicking a clerk reads that clerk's scope and checks the matching codes
 * through showCodes. 确定 gathers the checked codes with checkedCodes, composes them into a scope
 * and saves it for the clerk still selected. Clerk nodes are told apart by being at depth 2 of the
 * left tree.
 */
#include "admin/TPOSFlashForm.h"

#include "admin/ClerkScopes.h"
#include "admin/StaffTree.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role for a function's code; group items never set it, which is how the scans below
// tell groups from functions.
constexpr int CodeRole = Qt::UserRole + 1;

struct CheckGroup
{
    const char *caption;
    std::initializer_list<std::pair<const char *, const char *>> items; // caption, code
};

// Each group becomes a top-level check item, with its functions as children in the order written
// here.
const CheckGroup CheckGroups[] = {
    {"系统管理", {{"系统日志管理", "A01"}, {"配置数据库", "A02"}, {"权限配置", "A03"}}},
    {"公司资料", {{"人员信息", "B01"}, {"产品信息", "B02"}}},
    {"公司业务", {{"帐簿明细", "C01"}, {"帐款明细", "C02"}, {"费用支出", "C03"}}},
    {"统计分析", {{"产品分析", "D01"}, {"业务分析", "D02"}, {"总利润分析", "D03"}}},
};

int levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

QGroupBox *framed(const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TPOSFlashForm::TPOSFlashForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("POSFlashForm"));
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    RzTreeView1 = new QTreeWidget;
    RzTreeView1->setHeaderHidden(true);
    RzCheckTree1 = new QTreeWidget;
    RzCheckTree1->setHeaderHidden(true);

    auto *splitter = new QSplitter;
    splitter->setHandleWidth(7);
    splitter->addWidget(framed(QStringLiteral("用户列表"), RzTreeView1));
    splitter->addWidget(framed(QStringLiteral("权限列表"), RzCheckTree1));
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(okCloseButtons(SpeedButton1, SpeedButton2));
    resize(520, 420);

    connect(RzTreeView1, &QTreeWidget::itemClicked, this, &TPOSFlashForm::RzTreeView1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TPOSFlashForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    buildCheckTree();
    FormShow();
}

void TPOSFlashForm::buildCheckTree()
{
    for (const CheckGroup &group : CheckGroups) {
        auto *groupItem = new QTreeWidgetItem(RzCheckTree1, {QString::fromUtf8(group.caption)});
        // Checking a group checks its functions; the group itself carries no code.
        groupItem->setFlags(groupItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (const auto &[caption, code] : group.items) {
            auto *item = new QTreeWidgetItem(groupItem, {QString::fromUtf8(caption)});
            // Function items are checkable; because the group has the auto-tristate flag, checking
            // only some of them shows the group as partly checked.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setData(0, CodeRole, QString::fromLatin1(code));
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    RzCheckTree1->expandAll();
}

void TPOSFlashForm::FormShow()
{
    QList<Admin::SexGroup> groups;
    if (!guarded([&] { groups = Admin::clerksBySex(DM().POSADOConn); }))
        return;
    fillStaffTree(RzTreeView1, groups);
    RzTreeView1->expandAll();
}

QTreeWidgetItem *TPOSFlashForm::codeItem(const QString &code) const
{
    // Walks the whole check tree depth first and returns the first item whose stored code equals
    // the argument.
    for (QTreeWidgetItemIterator it(RzCheckTree1); *it; ++it)
        if ((*it)->data(0, CodeRole).toString() == code)
            return *it;
    return nullptr;
}

QTreeWidgetItem *TPOSFlashForm::clerkNode(qint64 employeeId) const
{
    // Only depth-2 nodes are compared, so the root and the sex nodes are never returned, even if
    // they carry an id.
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it)
        if (levelOf(*it) == 2 && (*it)->data(0, StaffTreeIdRole).toLongLong() == employeeId)
            return *it;
    return nullptr;
}

QSet<QString> TPOSFlashForm::checkedCodes() const
{
    QSet<QString> codes;
    for (QTreeWidgetItemIterator it(RzCheckTree1); *it; ++it) {
        const QString code = (*it)->data(0, CodeRole).toString();
        // Groups carry no code and are skipped, so only function codes enter the set, whatever
        // state a group itself shows.
        if (!code.isEmpty() && (*it)->checkState(0) == Qt::Checked)
            codes.insert(code);
    }
    return codes;
}

void TPOSFlashForm::showCodes(const QSet<QString> &codes)
{
    for (QTreeWidgetItemIterator it(RzCheckTree1); *it; ++it) {
        const QString code = (*it)->data(0, CodeRole).toString();
        // Only function items are set, and the groups' states then follow through auto-tristate.
        // Codes in the set that match no item are ignored.
        if (!code.isEmpty())
            (*it)->setCheckState(0, codes.contains(code) ? Qt::Checked : Qt::Unchecked);
    }
}

void TPOSFlashForm::RzTreeView1Click()
{
    const QTreeWidgetItem *node = RzTreeView1->currentItem();
    if (!node)
        return;
    // The root and the sex nodes have no scope: everything unchecked.
    QString scope;
    // Only a clerk node, at depth 2, has a scope to read. If that read fails, the checks stay as
    // they were.
    if (levelOf(node) == 2
        && !guarded([&] { scope = Admin::readClerkScope(DM().POSADOConn, node->data(0, StaffTreeIdRole).toLongLong()); }))
        return;
    showCodes(Admin::grantedCodes(scope));
}

void TPOSFlashForm::SpeedButton1Click()
{
    const QTreeWidgetItem *node = RzTreeView1->currentItem();
    // Saving needs a clerk node, so 确定 does nothing while the root or a sex node is selected.
    if (!node || levelOf(node) != 2)
        return;
    bool saved = false;
    if (!guarded([&] {
            // The scope saved is built from the checks as they are now, which may differ from what
            // was read when the clerk was clicked.
            saved = Admin::saveScope(DM().POSADOConn, node->data(0, StaffTreeIdRole).toLongLong(),
                                     Admin::composeScope(checkedCodes()));
        }))
        return;
    // A false result from saveScope is reported as the employee having been deleted.
    messages().information(saved ? QStringLiteral("权限分配成功")
                                 : QStringLiteral("权限没有保存：这个员工已被删除"));
}
