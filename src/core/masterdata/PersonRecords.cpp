/*
 * Loads and saves employee, customer and supplier rows for their editors. A load runs a SELECT
 * limited to live rows (EXIST column 0), and selectLive binds the key and returns the row's key
 * and ROW_VERSION. The record's columns are then read from the same query. A save goes through
 * write, which either inserts a new row or runs a version-checked update of the loaded row, and
 * then adds a log row, all inside one transaction. saveEmployee also works out the password column
 * before writing: it hashes a new password or copies the hash of another employee.
 */
#include "masterdata/PersonRecords.h"

#include "data/Lookups.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "shell/PasswordHash.h"

namespace {

// Each pairs a table with its key column and the column whose 0 marks a live row in the queries
// below.
const RowTable EmployeesTable{QStringLiteral("Employees"), QStringLiteral("E_ID"), QStringLiteral("E_EXIST")};
const RowTable CustomersTable{QStringLiteral("Customers"), QStringLiteral("C_ID"), QStringLiteral("C_EXIST")};
const RowTable SuppliersTable{QStringLiteral("Manufactory"), QStringLiteral("M_ID"), QStringLiteral("M_EXIST")};

// The live row of that key with its version, or nothing.
std::optional<LoadedRow> selectLive(Query &q, const RowTable &table, qint64 id)
{
    // The caller's SQL already limits the query to live rows and names the :id placeholder.
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    // This version is the one a later updateLoadedRow checks the row against.
    return LoadedRow{q.integer(table.key), q.integer(rowVersionColumn())};
}

// Inserts, or updates the loaded row; then the log row, all in one transaction.
LoadedRow write(Database &db, const RowTable &table, const std::optional<LoadedRow> &edited,
                const ColumnValues &values, const QString &logText)
{
    Transaction t(db);
    // A new row comes back with version 0 here.
    const LoadedRow written = edited ? updateLoadedRow(db, table, *edited, values)
                                     : LoadedRow{insertRow(db, table, values), 0};
    writeLog(db, logText);
    // commit is reached only when the row write and the log write have both returned without
    // throwing.
    t.commit();
    return written;
}

bool blank(const QString &text)
{
    // A name of spaces only counts as blank, so "  " is refused like "".
    return text.trimmed().isEmpty();
}

} // namespace

std::optional<LoadedEmployee> loadEmployee(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT E_ID, ROW_VERSION, E_NAME, E_SEX, E_AGE, E_PHONE, E_ADDR, E_EMAIL, E_POPEDOM, "
                               "E_INTRODUCTION, E_PHOTO FROM Employees WHERE E_EXIST=0 AND E_ID=:id"));
    const std::optional<LoadedRow> row = selectLive(q, EmployeesTable, id);
    if (!row)
        return std::nullopt;
    EmployeeRecord r;
    r.name = q.text(QStringLiteral("E_NAME"));
    r.sex = q.text(QStringLiteral("E_SEX"));
    r.age = q.text(QStringLiteral("E_AGE"));
    r.phone = q.text(QStringLiteral("E_PHONE"));
    r.address = q.text(QStringLiteral("E_ADDR"));
    r.email = q.text(QStringLiteral("E_EMAIL"));
    r.role = q.text(QStringLiteral("E_POPEDOM"));
    r.introduction = q.text(QStringLiteral("E_INTRODUCTION"));
    r.photo = q.bytes(QStringLiteral("E_PHOTO"));
    return LoadedEmployee{*row, r};
}

QString employeeSaveProblem(const EmployeeSave &save, bool isNew)
{
    // Checked first, so an empty name is reported before a missing password.
    if (blank(save.values.name))
        return QStringLiteral("请输入员工姓名");
    // Employees are the program's users: a new login never gets the empty
    // password by leaving the entry empty.
    if (isNew && !save.password && save.copyPasswordOf == 0)
        return QStringLiteral("请输入新员工的系统密码；如确实要用空密码，请选中“空密码”");
    return {};
}

LoadedRow saveEmployee(Database &db, const std::optional<LoadedRow> &edited, const EmployeeSave &save)
{
    // Hashing is slow on purpose: do it before the write lock is taken.
    std::optional<QString> hash;
    // An empty password the user chose on purpose is still hashed, because the optional holds an
    // empty string.
    if (save.password)
        hash = hashPassword(*save.password);

    Transaction t(db);
    // A new employee without a password takes the hash of the employee named by copyPasswordOf.
    if (!edited && !hash) {
        Query q(db, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_ID=:id"));
        q.bind(QStringLiteral(":id"), save.copyPasswordOf).exec();
        // Without a row to copy from, the save must not fall back to the
        // empty password.
        if (!q.next() || q.text(QStringLiteral("E_PASSWORD")).isEmpty())
            throw DbError(QStringLiteral("找不到要复制密码的员工记录，没有保存"));
        // The stored hash is copied as it is, without hashing it again.
        hash = q.text(QStringLiteral("E_PASSWORD"));
    }
    const EmployeeRecord &v = save.values;
    ColumnValues columns = {{QStringLiteral("E_NAME"), v.name},      {QStringLiteral("E_SEX"), v.sex},
                            {QStringLiteral("E_PHONE"), v.phone},    {QStringLiteral("E_ADDR"), v.address},
                            {QStringLiteral("E_AGE"), v.age},        {QStringLiteral("E_EMAIL"), v.email},
                            {QStringLiteral("E_INTRODUCTION"), v.introduction}};
    // Without a hash the column is left out, so an update keeps the stored password.
    if (hash)
        columns.emplace_back(QStringLiteral("E_PASSWORD"), *hash);
    columns.emplace_back(QStringLiteral("E_POPEDOM"), v.role);
    // Leaving out a photo likewise keeps the stored one on an update.
    if (save.photo)
        columns.emplace_back(QStringLiteral("E_PHOTO"), *save.photo);
    // The password read and the write both run inside this outer transaction, which is committed
    // only after write returns.
    const LoadedRow written = write(db, EmployeesTable, edited, columns, QStringLiteral("更新员工资料信息"));
    t.commit();
    return written;
}

std::optional<LoadedCustomer> loadCustomer(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT * FROM Customers WHERE C_EXIST=0 AND C_ID=:id"));
    const std::optional<LoadedRow> row = selectLive(q, CustomersTable, id);
    if (!row)
        return std::nullopt;
    CustomerRecord r;
    r.name = q.text(QStringLiteral("C_NAME"));
    r.address = q.text(QStringLiteral("C_ADDR"));
    r.place = q.text(QStringLiteral("C_POSITION"));
    r.principal = q.text(QStringLiteral("C_PRINCIPAL"));
    r.mobile = q.text(QStringLiteral("C_HANDLESET"));
    r.postalCode = q.text(QStringLiteral("C_POSTALCODE"));
    r.email = q.text(QStringLiteral("C_EMAIL"));
    r.phone = q.text(QStringLiteral("C_PHONE"));
    r.payMode = q.text(QStringLiteral("C_PAYMODE"));
    r.preorder = q.text(QStringLiteral("C_PREORDER"));
    r.inPrincipal = q.text(QStringLiteral("C_IN_PRINCIPAL"));
    r.outPrincipal = q.text(QStringLiteral("C_OUT_PRINCIPAL"));
    r.tradePrincipal = q.text(QStringLiteral("C_TRADE_PRINCIPAL"));
    return LoadedCustomer{*row, r};
}

QString customerSaveProblem(const CustomerRecord &record)
{
    // An empty QString means nothing stops the save.
    return blank(record.name) ? QStringLiteral("请输入客户名称") : QString();
}

LoadedRow saveCustomer(Database &db, const std::optional<LoadedRow> &edited, const CustomerRecord &r)
{
    return write(db, CustomersTable, edited,
                 {{QStringLiteral("C_NAME"), r.name},
                  {QStringLiteral("C_ADDR"), r.address},
                  {QStringLiteral("C_PRINCIPAL"), r.principal},
                  {QStringLiteral("C_HANDLESET"), r.mobile},
                  {QStringLiteral("C_POSITION"), r.place},
                  {QStringLiteral("C_POSTALCODE"), r.postalCode},
                  {QStringLiteral("C_EMAIL"), r.email},
                  {QStringLiteral("C_PHONE"), r.phone},
                  {QStringLiteral("C_PAYMODE"), r.payMode},
                  {QStringLiteral("C_PREORDER"), r.preorder},
                  {QStringLiteral("C_IN_PRINCIPAL"), r.inPrincipal},
                  {QStringLiteral("C_OUT_PRINCIPAL"), r.outPrincipal},
                  {QStringLiteral("C_TRADE_PRINCIPAL"), r.tradePrincipal}},
                 QStringLiteral("更新客户资料信息"));
}

std::optional<LoadedSupplier> loadSupplier(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT * FROM Manufactory WHERE M_EXIST=0 AND M_ID=:id"));
    const std::optional<LoadedRow> row = selectLive(q, SuppliersTable, id);
    if (!row)
        return std::nullopt;
    SupplierRecord r;
    r.name = q.text(QStringLiteral("M_NAME"));
    r.phone = q.text(QStringLiteral("M_PHONE"));
    r.address = q.text(QStringLiteral("M_ADDR"));
    r.place = q.text(QStringLiteral("M_POSITION"));
    r.mobile = q.text(QStringLiteral("M_HANDLESET"));
    r.principal = q.text(QStringLiteral("M_PRINCIPAL"));
    r.remark = q.text(QStringLiteral("M_REMARK"));
    return LoadedSupplier{*row, r};
}

QString supplierSaveProblem(const SupplierRecord &record)
{
    return blank(record.name) ? QStringLiteral("请输入供货商名称") : QString();
}

LoadedRow saveSupplier(Database &db, const std::optional<LoadedRow> &edited, const SupplierRecord &r)
{
    return write(db, SuppliersTable, edited,
                 {{QStringLiteral("M_NAME"), r.name},
                  {QStringLiteral("M_PHONE"), r.phone},
                  {QStringLiteral("M_ADDR"), r.address},
                  {QStringLiteral("M_POSITION"), r.place},
                  {QStringLiteral("M_HANDLESET"), r.mobile},
                  {QStringLiteral("M_PRINCIPAL"), r.principal},
                  {QStringLiteral("M_REMARK"), r.remark}},
                 QStringLiteral("更新供货商信息"));
}
