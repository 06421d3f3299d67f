#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class Database;

// The records the three editors load and save. A record is addressed by its
// name among the live rows; where several share the name, the lowest key is
// the one. Saving an edited record whose name no longer names a live row
// inserts a new one instead. Each save is one transaction and returns the
// key of the row it wrote.

struct EmployeeRecord
{
    QString name, sex, age, phone, address, email, role, introduction;
    QByteArray photo; // the picture file's own bytes; empty: none
};

struct EmployeeSave
{
    EmployeeRecord values;
    // A new password to hash and store; nullopt keeps the stored one (a new
    // employee then gets the empty password).
    std::optional<QString> password;
    // A photo chosen in the editor; nullopt keeps the stored one.
    std::optional<QByteArray> photo;
};

std::optional<EmployeeRecord> loadEmployee(Database &db, const QString &name);
qint64 saveEmployee(Database &db, const std::optional<QString> &editedName, const EmployeeSave &save);

struct CustomerRecord
{
    QString name, address, place, principal, mobile, postalCode, email, phone, payMode, preorder, inPrincipal,
        outPrincipal, tradePrincipal;
};

std::optional<CustomerRecord> loadCustomer(Database &db, const QString &name);
qint64 saveCustomer(Database &db, const std::optional<QString> &editedName, const CustomerRecord &record);

struct SupplierRecord
{
    QString name, phone, address, place, mobile, principal, remark;
};

std::optional<SupplierRecord> loadSupplier(Database &db, const QString &name);
qint64 saveSupplier(Database &db, const std::optional<QString> &editedName, const SupplierRecord &record);
