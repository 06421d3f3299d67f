#pragma once

#include <QString>

// Passwords are stored as salted, deliberately slow hashes (argon2id), never
// in the clear. The empty password is hashed like any other. Throws
// std::bad_alloc when the memory the hash needs is refused.
QString hashPassword(const QString &password);
// Exact comparison: letter case counts in a password.
bool verifyPassword(const QString &storedHash, const QString &password);
