/*
 * Changes a live employee's password. It refuses at once when the two new entries differ.
 * Otherwise it checks the typed current password against the stored hash and writes the new hash,
 * both inside one transaction.
 */
#include "admin/PasswordChange.h"

#include "data/Query.h"
#include "data/Transaction.h"
#include "shell/PasswordHash.h"

namespace Admin {

PasswordChange changePassword(Database &db, qint64 userId, const QString &current, const QString &newPassword,
                              const QString &confirmation)
{
    if (newPassword != confirmation)
        return PasswordChange::EntriesDiffer;
    // Hashing is slow on purpose: done before the write lock is taken.
    const QString hash = hashPassword(newPassword);
    Transaction t(db);
    Query stored(db, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_EXIST=0 AND E_ID=:id"));
    stored.bind(QStringLiteral(":id"), userId).exec();
    // An absent or deleted employee also reports WrongCurrent. Returning here skips the commit, so
    // nothing is written.
    if (!stored.next() || !verifyPassword(stored.text(QStringLiteral("E_PASSWORD")), current))
        return PasswordChange::WrongCurrent;
    Query(db, QStringLiteral("UPDATE Employees SET E_PASSWORD=:hash WHERE E_EXIST=0 AND E_ID=:id"))
        .bind(QStringLiteral(":hash"), hash)
        .bind(QStringLiteral(":id"), userId)
        .exec();
    t.commit();
    return PasswordChange::Changed;
}

} // namespace Admin
