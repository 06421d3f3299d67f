#include "masterdata/PersonRecords.h"

#include "data/Query.h"
#include "data/Transaction.h"
#include "shell/PasswordHash.h"

#include <utility>
#include <vector>

namespace {

using Columns = std::vector<std::pair<QString, QString>>; // column, value

// The key of the first live row of that name, or 0.
qint64 liveKey(Database &db, const QString &table, const QString &key, const QString &nameColumn,
               const QString &existColumn, const QString &name)
{
    Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=0 AND %4=:name ORDER BY %1")
                    .arg(key, table, existColumn, nameColumn));
    q.bind(QStringLiteral(":name"), name).exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Updates the row of that key, or inserts a new row when key is 0.
qint64 writeRow(Database &db, const QString &table, const QString &keyColumn, qint64 key, const Columns &columns)
{
    QStringList names, placeholders, assignments;
    for (const auto &[column, value] : columns) {
        names << column;
        placeholders << QLatin1Char(':') + column;
        assignments << column + QStringLiteral("=:") + column;
    }
    if (key == 0) {
        Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
        for (const auto &[column, value] : columns)
            q.bind(QLatin1Char(':') + column, value);
        return q.execInsert(keyColumn);
    }
    Query q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3=:key").arg(table, assignments.join(QStringLiteral(", ")), keyColumn));
    for (const auto &[column, value] : columns)
        q.bind(QLatin1Char(':') + column, value);
    q.bind(QStringLiteral(":key"), key).exec();
    return key;
}

} // namespace

std::optional<EmployeeRecord> loadEmployee(Database &db, const QString &name)
{
    Query q(db, QStringLiteral("SELECT E_NAME, E_SEX, E_AGE, E_PHONE, E_ADDR, E_EMAIL, E_POPEDOM, E_INTRODUCTION, "
                               "E_PHOTO FROM Employees WHERE E_EXIST=0 AND E_NAME=:name ORDER BY E_ID"));
    q.bind(QStringLiteral(":name"), name).exec();
    if (!q.next())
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
    return r;
}

qint64 saveEmployee(Database &db, const std::optional<QString> &editedName, const EmployeeSave &save)
{
    // Hashing is slow on purpose: do it before the write lock is taken.
    std::optional<QString> hash;
    if (save.password)
        hash = hashPassword(*save.password);

    Transaction t(db);
    const qint64 key = editedName ? liveKey(db, QStringLiteral("Employees"), QStringLiteral("E_ID"), QStringLiteral("E_NAME"),
                                            QStringLiteral("E_EXIST"), *editedName)
                                  : 0;
    if (key == 0 && !hash)
        hash = hashPassword(QString());
    const EmployeeRecord &v = save.values;
    Columns columns = {{QStringLiteral("E_NAME"), v.name},      {QStringLiteral("E_SEX"), v.sex},
                       {QStringLiteral("E_PHONE"), v.phone},    {QStringLiteral("E_ADDR"), v.address},
                       {QStringLiteral("E_AGE"), v.age},        {QStringLiteral("E_EMAIL"), v.email},
                       {QStringLiteral("E_INTRODUCTION"), v.introduction}};
    if (hash)
        columns.emplace_back(QStringLiteral("E_PASSWORD"), *hash);
    columns.emplace_back(QStringLiteral("E_POPEDOM"), v.role);
    const qint64 id = writeRow(db, QStringLiteral("Employees"), QStringLiteral("E_ID"), key, columns);
    // The photo goes into the row just written, found by its key.
    if (save.photo)
        Query(db, QStringLiteral("UPDATE Employees SET E_PHOTO=:photo WHERE E_ID=:id"))
            .bind(QStringLiteral(":photo"), *save.photo)
            .bind(QStringLiteral(":id"), id)
            .exec();
    t.commit();
    return id;
}

std::optional<CustomerRecord> loadCustomer(Database &db, const QString &name)
{
    Query q(db, QStringLiteral("SELECT * FROM Customers WHERE C_EXIST=0 AND C_NAME=:name ORDER BY C_ID"));
    q.bind(QStringLiteral(":name"), name).exec();
    if (!q.next())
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
    return r;
}

qint64 saveCustomer(Database &db, const std::optional<QString> &editedName, const CustomerRecord &r)
{
    Transaction t(db);
    const qint64 key = editedName ? liveKey(db, QStringLiteral("Customers"), QStringLiteral("C_ID"), QStringLiteral("C_NAME"),
                                            QStringLiteral("C_EXIST"), *editedName)
                                  : 0;
    const qint64 id = writeRow(db, QStringLiteral("Customers"), QStringLiteral("C_ID"), key,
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
                                {QStringLiteral("C_TRADE_PRINCIPAL"), r.tradePrincipal}});
    t.commit();
    return id;
}

std::optional<SupplierRecord> loadSupplier(Database &db, const QString &name)
{
    Query q(db, QStringLiteral("SELECT * FROM Manufactory WHERE M_EXIST=0 AND M_NAME=:name ORDER BY M_ID"));
    q.bind(QStringLiteral(":name"), name).exec();
    if (!q.next())
        return std::nullopt;
    SupplierRecord r;
    r.name = q.text(QStringLiteral("M_NAME"));
    r.phone = q.text(QStringLiteral("M_PHONE"));
    r.address = q.text(QStringLiteral("M_ADDR"));
    r.place = q.text(QStringLiteral("M_POSITION"));
    r.mobile = q.text(QStringLiteral("M_HANDLESET"));
    r.principal = q.text(QStringLiteral("M_PRINCIPAL"));
    r.remark = q.text(QStringLiteral("M_REMARK"));
    return r;
}

qint64 saveSupplier(Database &db, const std::optional<QString> &editedName, const SupplierRecord &r)
{
    Transaction t(db);
    const qint64 key = editedName ? liveKey(db, QStringLiteral("Manufactory"), QStringLiteral("M_ID"),
                                            QStringLiteral("M_NAME"), QStringLiteral("M_EXIST"), *editedName)
                                  : 0;
    const qint64 id = writeRow(db, QStringLiteral("Manufactory"), QStringLiteral("M_ID"), key,
                               {{QStringLiteral("M_NAME"), r.name},
                                {QStringLiteral("M_PHONE"), r.phone},
                                {QStringLiteral("M_ADDR"), r.address},
                                {QStringLiteral("M_POSITION"), r.place},
                                {QStringLiteral("M_HANDLESET"), r.mobile},
                                {QStringLiteral("M_PRINCIPAL"), r.principal},
                                {QStringLiteral("M_REMARK"), r.remark}});
    t.commit();
    return id;
}
