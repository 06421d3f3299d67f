#pragma once

#include <QString>

#include <vector>

// A permission code and the menu item it opens.
struct PermissionItem
{
    QString code;     // "A01"
    QString menuItem; // object name of the menu action, "SYSLOG"
};

// The gated menu items in code order A01 ... D03.
const std::vector<PermissionItem> &permissionItems();

// The role that opens every menu item whatever its scope holds.
bool isAdministratorRole(const QString &role);

// A code is granted when it occurs anywhere in the scope text.
bool isGranted(const QString &scope, const QString &code);
