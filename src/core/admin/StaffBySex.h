#pragma once

#include <QList>
#include <QString>

class Database;

namespace Admin {

struct StaffMember
{
    qint64 id = 0;
    QString name;
};

// The live employees of one sex, in key order.
struct SexGroup
{
    QString sex; // "男" or "女"
    QList<StaffMember> members;
};

// The two groups "男" then "女" of the trees the administration windows show.
// With a role, only employees of that role are listed. Nodes carry the
// employee's key: two people of one name stay apart.
QList<SexGroup> staffBySex(Database &db, const QString &role = QString());

} // namespace Admin
