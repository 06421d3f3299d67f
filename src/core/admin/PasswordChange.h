#pragma once

#include <QString>

class Database;

namespace Admin {

enum class PasswordChange {
    Changed,
    EntriesDiffer,  // the new password and its confirmation are not the same text
    WrongCurrent,   // the current password typed is not the stored one
};

// The user's own password change. Stored passwords are hashes and cannot be
// shown, so the user types the current one and the change is made only when
// it matches; the new one (the empty text is allowed) is stored hashed.
// Letter case counts everywhere. Takes effect at the next login.
PasswordChange changePassword(Database &db, qint64 userId, const QString &current, const QString &newPassword,
                              const QString &confirmation);

} // namespace Admin
