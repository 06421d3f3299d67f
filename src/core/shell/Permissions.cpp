/*
 * Holds the fixed table that pairs permission codes with menu items, plus the two checks used when
 * menus are gated.
 */
#include "shell/Permissions.h"

const std::vector<PermissionItem> &permissionItems()
{
    static const std::vector<PermissionItem> items = {
        {QStringLiteral("A01"), QStringLiteral("SYSLOG")},  {QStringLiteral("A02"), QStringLiteral("SYSDBCONFG")},
        {QStringLiteral("A03"), QStringLiteral("Popedom")}, {QStringLiteral("B01"), QStringLiteral("Emp")},
        {QStringLiteral("B02"), QStringLiteral("Product")}, {QStringLiteral("C01"), QStringLiteral("ACCOUNT")},
        {QStringLiteral("C02"), QStringLiteral("FINANCE")}, {QStringLiteral("C03"), QStringLiteral("Payout")},
        {QStringLiteral("D01"), QStringLiteral("PGAIN")},   {QStringLiteral("D02"), QStringLiteral("EGRADE")},
        {QStringLiteral("D03"), QStringLiteral("TOTALGAIN")},
    };
    return items;
}

bool isAdministratorRole(const QString &role)
{
    return role == QStringLiteral("管理员");
}

bool isGranted(const QString &scope, const QString &code)
{
    // This is a plain substring test: scope "A01,C02" grants "C02" but not "B01".
    return scope.contains(code);
}
