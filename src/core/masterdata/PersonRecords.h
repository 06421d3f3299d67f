#pragma once

#include "data/StoredRow.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Database;

// The records the three editors load and save. An editor loads one row by
// its key and saves that row only while nobody else has changed or deleted
// it since (StaleRowError otherwise); a record that was not loaded is saved
// as a new row. Each save is one transaction together with its log row, and
// returns the row written with its version, so that the editor can go on.

struct EmployeeRecord
{
    QString name, sex, age, phone, address, email, role, introduction;
    QByteArray photo; // the picture file's own bytes; empty: none
};

struct LoadedEmployee
{
    LoadedRow row;
    EmployeeRecord values;
};

struct EmployeeSave
{
    EmployeeRecord values;
    // A new password to hash and store (the empty one only when chosen on
    // purpose). nullopt keeps the stored one of an edited employee; a new
    // employee then takes the stored one of copyPasswordOf.
    std::optional<QString> password;
    // The employee a new one is copied from, 0 for none.
    qint64 copyPasswordOf = 0;
    // A photo chosen in the editor; nullopt keeps the stored one.
    std::optional<QByteArray> photo;
};

std::optional<LoadedEmployee> loadEmployee(Database &db, qint64 id);
// What stops the save, in the order the editor checks it; empty when nothing.
QString employeeSaveProblem(const EmployeeSave &save, bool isNew);
LoadedRow saveEmployee(Database &db, const std::optional<LoadedRow> &edited, const EmployeeSave &save);

struct CustomerRecord
{
    QString name, address, place, principal, mobile, postalCode, email, phone, payMode, preorder, inPrincipal,
        outPrincipal, tradePrincipal;
};

struct LoadedCustomer
{
    LoadedRow row;
    CustomerRecord values;
};

std::optional<LoadedCustomer> loadCustomer(Database &db, qint64 id);
QString customerSaveProblem(const CustomerRecord &record);
LoadedRow saveCustomer(Database &db, const std::optional<LoadedRow> &edited, const CustomerRecord &record);

struct SupplierRecord
{
    QString name, phone, address, place, mobile, principal, remark;
};

struct LoadedSupplier
{
    LoadedRow row;
    SupplierRecord values;
};

std::optional<LoadedSupplier> loadSupplier(Database &db, qint64 id);
QString supplierSaveProblem(const SupplierRecord &record);
LoadedRow saveSupplier(Database &db, const std::optional<LoadedRow> &edited, const SupplierRecord &record);
