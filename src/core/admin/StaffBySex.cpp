/*
 * Builds the two sex groups shown in the administration trees. One statement text is built once,
 * then run once for each sex value, and the role condition is added only when a role is given.
 */
#include "admin/StaffBySex.h"

#include "data/Query.h"

namespace Admin {

QList<SexGroup> staffBySex(Database &db, const QString &role)
{
    QList<SexGroup> groups;
    QString sql = QStringLiteral("SELECT E_ID, E_NAME FROM Employees WHERE E_EXIST=0 AND E_SEX=:sex");
    // This tests isNull, not isEmpty: an empty but non-null role still filters, to employees whose
    // role is empty.
    if (!role.isNull())
        sql += QStringLiteral(" AND E_POPEDOM=:role");
    sql += QStringLiteral(" ORDER BY E_ID");
    // The order of this list sets the order of the returned groups.
    for (const char *sex : {"男", "女"}) {
        SexGroup group{QString::fromUtf8(sex), {}};
        Query q(db, sql);
        q.bind(QStringLiteral(":sex"), group.sex);
        if (!role.isNull())
            q.bind(QStringLiteral(":role"), role);
        q.exec();
        while (q.next())
            group.members.append({q.integer(QStringLiteral("E_ID")), q.text(QStringLiteral("E_NAME"))});
        groups << group;
    }
    return groups;
}

} // namespace Admin
