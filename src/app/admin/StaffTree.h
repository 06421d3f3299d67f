#pragma once

#include "admin/StaffBySex.h"

#include <QtCore/qnamespace.h>

class QTreeWidget;

// The data role of an employee node that holds the employee's key.
constexpr int StaffTreeIdRole = Qt::UserRole;

// "员工信息" with a node for each sex and the employees under it, each
// carrying its key, so that namesakes stay apart.
void fillStaffTree(QTreeWidget *tree, const QList<Admin::SexGroup> &groups);
