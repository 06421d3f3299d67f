/*
 * Lists, loads, saves and deletes one owner's rows in AddressList. Every query filters by the
 * owner column as well as the key, so a key belonging to another owner behaves as if the row did
 * not exist. Loading returns the row version, which saveAddress hands to updateLoadedRow so that
 * an update only succeeds on the version that was read.
 */
#include "admin/AddressBook.h"

#include "data/Query.h"

namespace Admin {

namespace {

const RowTable AddressTable{QStringLiteral("AddressList"), QStringLiteral("AD_ID"), {}};

// Shared by list and load, so both read the same columns, which both SELECTs must include.
AddressEntry entryOf(const Query &q)
{
    return {q.text(QStringLiteral("AD_NAME")), q.text(QStringLiteral("AD_PHONE")), q.text(QStringLiteral("AD_MOBILE")),
            q.text(QStringLiteral("AD_EMAIL")), q.text(QStringLiteral("AD_REMRAK"))};
}

// The owner column is left out here and added only for inserts, so an update never moves an entry
// to another owner.
ColumnValues columnsOf(const AddressEntry &e)
{
    return {{QStringLiteral("AD_NAME"), e.name},   {QStringLiteral("AD_PHONE"), e.phone},
            {QStringLiteral("AD_MOBILE"), e.mobile}, {QStringLiteral("AD_EMAIL"), e.email},
            {QStringLiteral("AD_REMRAK"), e.remark}};
}

} // namespace

QList<ListedAddress> listAddresses(Database &db, qint64 ownerId)
{
    Query q(db, QStringLiteral("SELECT AD_ID, AD_NAME, AD_PHONE, AD_MOBILE, AD_EMAIL, AD_REMRAK FROM AddressList "
                               "WHERE AD_E_ID=:owner ORDER BY AD_ID"));
    q.bind(QStringLiteral(":owner"), ownerId).exec();
    QList<ListedAddress> list;
    while (q.next())
        list.append({q.integer(QStringLiteral("AD_ID")), entryOf(q)});
    return list;
}

std::optional<LoadedAddress> loadAddress(Database &db, qint64 ownerId, qint64 id)
{
    Query q(db, QStringLiteral("SELECT AD_NAME, AD_PHONE, AD_MOBILE, AD_EMAIL, AD_REMRAK, ROW_VERSION FROM AddressList "
                               "WHERE AD_ID=:id AND AD_E_ID=:owner"));
    q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":owner"), ownerId).exec();
    // No row means the key is unknown or belongs to another owner.
    if (!q.next())
        return std::nullopt;
    return LoadedAddress{{id, q.integer(QStringLiteral("ROW_VERSION"))}, entryOf(q)};
}

LoadedRow saveAddress(Database &db, qint64 ownerId, const std::optional<LoadedRow> &loaded, const AddressEntry &entry)
{
    ColumnValues columns = columnsOf(entry);
    // With a loaded row the update goes through updateLoadedRow; otherwise the entry is inserted
    // with its owner and returned as a row of version 0.
    if (loaded)
        return updateLoadedRow(db, AddressTable, *loaded, columns);
    columns.emplace_back(QStringLiteral("AD_E_ID"), ownerId);
    return {insertRow(db, AddressTable, columns), 0};
}

bool deleteAddress(Database &db, qint64 ownerId, qint64 id)
{
    Query q(db, QStringLiteral("DELETE FROM AddressList WHERE AD_ID=:id AND AD_E_ID=:owner"));
    q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":owner"), ownerId).exec();
    // Zero rows affected covers both a row already deleted and a row that belongs to another
    // owner.
    return q.rowsAffected() > 0;
}

} // namespace Admin
