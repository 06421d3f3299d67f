#pragma once

#include <QString>

class Database;

// Signs a user in: on a database without live employees the account
// "administrator" (role 管理员, empty password) is created first. Names
// compare without regard to letter case, passwords exactly; with several
// matching live employees the lowest key wins. On success the current-user
// globals are set (the name as typed) and the user is marked online.
// Returns false for a wrong name or password; throws DbError.
bool logIn(Database &db, const QString &name, const QString &password);

// Marks the current user offline (the main window closing).
void markOffline(Database &db);

// Users whose main window is open on some client.
qint64 onlineCount(Database &db);
