#pragma once

#include "data/DbError.h"

#include <QString>

#include <functional>

struct ConnectionSetting;

// First start: connects to the server, creates the database when it is
// missing and its tables and seed rows when they are missing, reporting each
// step through progress. Throws DbError with the driver's message.
//
// The tables and seed rows go in one transaction, so a failure leaves no
// half-made database and a retry on a database without tables completes it;
// an existing database with tables is used unchanged.
void setUpDatabase(const ConnectionSetting &setting, const std::function<void(const QString &)> &progress);

// A server database name goes into CREATE DATABASE as it was typed (the
// statement takes no parameters), so only a plain identifier is accepted:
// letters, digits and underscores, not starting with a digit, at most 63
// characters (what PostgreSQL keeps of a name).
bool isPlainDatabaseName(const QString &name);

// setUpDatabase refused to create a database of that name; the message says
// why, in words for the user.
class InvalidDatabaseName : public DbError
{
public:
    explicit InvalidDatabaseName(const QString &name);
};
