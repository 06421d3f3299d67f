#pragma once

#include "data/StoredRow.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

namespace Admin {

// A user's private address book.
struct AddressEntry
{
    QString name;
    QString phone;
    QString mobile;
    QString email;
    QString remark;
};

struct ListedAddress
{
    qint64 id = 0;
    AddressEntry entry;
};

// The owner's entries in key order.
QList<ListedAddress> listAddresses(Database &db, qint64 ownerId);

struct LoadedAddress
{
    LoadedRow row;
    AddressEntry entry;
};
// One of the owner's entries; nothing when it is gone.
std::optional<LoadedAddress> loadAddress(Database &db, qint64 ownerId, qint64 id);

// Without a loaded row a new entry; with one, that entry overwritten, only
// while nobody changed or deleted it since it was loaded (StaleRowError
// otherwise). An empty name is refused by the window before this is called.
LoadedRow saveAddress(Database &db, qint64 ownerId, const std::optional<LoadedRow> &loaded, const AddressEntry &entry);

// False when the entry was gone already.
bool deleteAddress(Database &db, qint64 ownerId, qint64 id);

} // namespace Admin
