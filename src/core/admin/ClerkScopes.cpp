/*
 * Reads, converts and stores the permission scopes of live employees in the clerk role.
 * grantedCodes and composeScope convert between a scope text and a set of permission codes, both
 * walking the permission table in order.
 */
#include "admin/ClerkScopes.h"

#include "data/Query.h"
#include "shell/Permissions.h"

namespace Admin {

QString clerkRole()
{
    return QStringLiteral("录入员");
}

QList<SexGroup> clerksBySex(Database &db)
{
    return staffBySex(db, clerkRole());
}

QString readClerkScope(Database &db, qint64 employeeId)
{
    // Returns a row only for a live employee (E_EXIST 0) in the clerk role; anything else gives
    // the empty text.
    Query q(db, QStringLiteral("SELECT E_P_SCOPE FROM Employees WHERE E_ID=:id AND E_POPEDOM=:role AND E_EXIST=0"));
    q.bind(QStringLiteral(":id"), employeeId).bind(QStringLiteral(":role"), clerkRole()).exec();
    return q.next() ? q.text(QStringLiteral("E_P_SCOPE")) : QString();
}

QSet<QString> grantedCodes(const QString &scope)
{
    QSet<QString> codes;
    for (const PermissionItem &item : permissionItems())
        if (isGranted(scope, item.code))
            codes.insert(item.code);
    return codes;
}

// Codes are appended in table order, whatever order the set has. For example, if the table lists a
// before b, checking {b, a, x} gives "ab" and x is dropped.
QString composeScope(const QSet<QString> &checked)
{
    QString scope = QStringLiteral("");
    for (const PermissionItem &item : permissionItems())
        if (checked.contains(item.code))
            scope += item.code;
    return scope;
}

bool saveScope(Database &db, qint64 employeeId, const QString &scope)
{
    // The version stays: the employee editor never writes the scope, so an
    // editor open on this row may still save its own columns.
    Query q(db, QStringLiteral("UPDATE Employees SET E_P_SCOPE=:scope WHERE E_ID=:id AND E_EXIST=0"));
    q.bind(QStringLiteral(":scope"), scope).bind(QStringLiteral(":id"), employeeId).exec();
    return q.rowsAffected() > 0;
}

} // namespace Admin
