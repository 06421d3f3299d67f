/*
 * Builds a three-level tree under one 员工信息 root: a node for each sex group, then a node for each
 * member holding that member's id under StaffTreeIdRole. Picking a node therefore yields a key,
 * not just a name. Each item is owned by its parent item.
 */
#include "admin/StaffTree.h"

#include <QStyle>
#include <QTreeWidget>

void fillStaffTree(QTreeWidget *tree, const QList<Admin::SexGroup> &groups)
{
    QStyle *style = tree->style();
    auto *root = new QTreeWidgetItem(tree, {QStringLiteral("员工信息")});
    root->setIcon(0, style->standardIcon(QStyle::SP_DirHomeIcon));
    for (const Admin::SexGroup &group : groups) {
        auto *sexNode = new QTreeWidgetItem(root, {group.sex});
        sexNode->setIcon(0, style->standardIcon(QStyle::SP_DirIcon));
        for (const Admin::StaffMember &member : group.members) {
            auto *node = new QTreeWidgetItem(sexNode, {member.name});
            node->setIcon(0, style->standardIcon(QStyle::SP_FileIcon));
            node->setData(0, StaffTreeIdRole, member.id);
        }
    }
}
