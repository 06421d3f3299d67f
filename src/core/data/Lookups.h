#pragma once

#include <QString>
#include <QStringList>

class Database;

// Name-to-key lookups and name lists shared by the windows. People and
// partners are chosen by name; names need not be unique, and where several
// live rows share one the lowest key wins.
//
// The id lookups throw DbError when no live row has that name: the action
// that asked stops before writing anything.
qint64 getEmployeeId(Database &db, const QString &name);
qint64 getCustomerId(Database &db, const QString &name);
qint64 getSupplierId(Database &db, const QString &name);

// Live names in key order.
QStringList getCustomerNames(Database &db);
QStringList getSupplierNames(Database &db);
QStringList getEmployeeNames(Database &db);
// Payment instruments in key order.
QStringList getCredenceNames(Database &db);

// Live bill numbers of one kind for the partner of that name, in key order
// (a number may repeat). kind: 0 purchases, 1 purchase returns, 2 and 5
// sales, 3 customer returns; any other kind gives an empty list.
QStringList getBillSerials(Database &db, int kind, const QString &partnerName);

// The customer-return line of a specification on the bill number: its
// quantity is returned and its discounted unit price goes into the shared
// returned line price. Without such a line both are 0. With several, the
// one of the lowest line id counts.
qint64 getLinePrice(Database &db, const QString &serial, qint64 specId);

// The permission codes of a user ("A01B02..."); empty when the user has no row.
QString getPopedomScope(Database &db, const QString &userId);

// One operation log row: the current user, the current time, the text.
void writeLog(Database &db, const QString &operation);
