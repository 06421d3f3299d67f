/*
 * Signs employees in against the Employees table, where E_EXIST=0 marks live rows and E_ONLINE
 * marks users with an open main window. logIn first makes sure a live administrator exists, then
 * records the matching user in the shared globals and marks that user online. markOffline reads
 * the user key back from those globals, so it relies on a prior successful logIn.
 */
#include "shell/Login.h"

#include "data/Globals.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "shell/PasswordHash.h"

namespace {

void ensureAdministrator(Database &db)
{
    // The count and the insert share one transaction; commit is reached only on the path that adds
    // the account.
    Transaction t(db);
    Query live(db, QStringLiteral("SELECT COUNT(*) AS n FROM Employees WHERE E_EXIST=0"));
    live.exec();
    if (live.next() && live.integer(QStringLiteral("n")) > 0)
        return;
    Query(db, QStringLiteral(
                  "INSERT INTO Employees (E_NAME, E_POPEDOM, E_SEX, E_PASSWORD, E_PHONE, E_ADDR, E_AGE, E_EMAIL, "
                  "E_INTRODUCTION, E_P_SCOPE) VALUES (:name, :role, :sex, :pw, '', '', '', '', '', '')"))
        .bind(QStringLiteral(":name"), "administrator")
        .bind(QStringLiteral(":role"), "管理员")
        .bind(QStringLiteral(":sex"), "男")
        .bind(QStringLiteral(":pw"), hashPassword(QString()))
        .exec();
    t.commit();
}

} // namespace

bool logIn(Database &db, const QString &name, const QString &password)
{
    ensureAdministrator(db);
    Query q(db, QStringLiteral("SELECT E_ID, E_POPEDOM, E_PASSWORD FROM Employees "
                               "WHERE E_EXIST=0 AND E_NAME=:name ORDER BY E_ID"));
    q.bind(QStringLiteral(":name"), name).exec();
    // Rows come in E_ID order and every row with the name is tried, so with two live namesakes the
    // lowest key whose password verifies wins.
    while (q.next()) {
        if (!verifyPassword(q.text(QStringLiteral("E_PASSWORD")), password))
            continue;
        Globals &g = globals();
        // The key is kept as decimal text; markOffline turns it back into a number with
        // toLongLong.
        g.currentUserId = QString::number(q.integer(QStringLiteral("E_ID")));
        g.currentUserName = name;
        g.currentUserRole = q.text(QStringLiteral("E_POPEDOM"));
        Query(db, QStringLiteral("UPDATE Employees SET E_ONLINE=1 WHERE E_ID=:id"))
            .bind(QStringLiteral(":id"), g.currentUserId.toLongLong())
            .exec();
        return true;
    }
    return false;
}

void markOffline(Database &db)
{
    Query(db, QStringLiteral("UPDATE Employees SET E_ONLINE=0 WHERE E_ID=:id"))
        .bind(QStringLiteral(":id"), globals().currentUserId.toLongLong())
        .exec();
}

qint64 onlineCount(Database &db)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS ConnCount FROM Employees WHERE E_EXIST=0 AND E_ONLINE=1"));
    q.exec();
    // COUNT(*) always yields a row, so the 0 fallback covers only a query that returns none.
    return q.next() ? q.integer(QStringLiteral("ConnCount")) : 0;
}
