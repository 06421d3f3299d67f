#pragma once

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
