#pragma once

#include "admin/StaffBySex.h"

#include <QSet>
#include <QString>

class Database;

namespace Admin {

// Permission scopes of the data-entry clerks. A scope is the text of the
// codes granted (Permissions.h), read by the main window's gating at login:
// a code is granted when it occurs anywhere in it.

// The role whose scope the permission dialog edits; other roles are not listed.
QString clerkRole();

// The live clerks by sex, each with its key.
QList<SexGroup> clerksBySex(Database &db);

// The stored scope of a live clerk; empty for any other key.
QString readClerkScope(Database &db, qint64 employeeId);

// The codes a scope grants, in table order, each once.
QSet<QString> grantedCodes(const QString &scope);

// The scope of the checked codes: in table order, without separators, each
// once; codes that are no permission codes are left out. Nothing checked
// gives the empty text.
QString composeScope(const QSet<QString> &checked);

// Stores the scope of a live employee; false when there is none of that key
// any more (nothing was written).
bool saveScope(Database &db, qint64 employeeId, const QString &scope);

} // namespace Admin
