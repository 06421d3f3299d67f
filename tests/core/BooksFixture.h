#pragma once

#include "books/BillTypes.h"
#include "data/Money.h"

#include <QDateTime>
#include <QString>

class Database;

// Rows the account book tests start from, written straight into the tables.
namespace BooksFixture {

qint64 addEmployee(Database &db, const QString &name, int exist = 0);
qint64 addSupplier(Database &db, const QString &name, int exist = 0);
qint64 addCustomer(Database &db, const QString &name, int exist = 0);
// A specification with a sort, series and product of its own.
qint64 addSpec(Database &db, const QString &sort, const QString &series, const QString &product, const QString &spec);
qint64 addBill(Database &db, Books::BillType type, const QString &serial, qint64 partnerId, qint64 handlerId,
               const QDateTime &date, int exist = 0);
qint64 addLine(Database &db, qint64 billId, qint64 specId, Money price, qint64 quantity, double agio, int exist = 0);

// The first column of the first row.
qint64 scalar(Database &db, const QString &sql);
qint64 logRows(Database &db, const QString &text);

Money yuan(const char *text);

} // namespace BooksFixture
