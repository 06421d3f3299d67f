#pragma once

#include "data/StoredRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

namespace Admin {

// A user's private memos, kept for reference: nothing reminds of them.
struct Memo
{
    QDateTime at;
    QString remark; // may be empty
};

struct ListedMemo
{
    qint64 id = 0;
    Memo memo;
};

// The owner's memos in key order.
QList<ListedMemo> listMemos(Database &db, qint64 ownerId);

struct LoadedMemo
{
    LoadedRow row;
    Memo memo;
};
std::optional<LoadedMemo> loadMemo(Database &db, qint64 ownerId, qint64 id);

// A new memo, or the loaded one overwritten (StaleRowError when another
// save or a delete came first).
LoadedRow saveMemo(Database &db, qint64 ownerId, const std::optional<LoadedRow> &loaded, const Memo &memo);

// False when the memo was gone already.
bool deleteMemo(Database &db, qint64 ownerId, qint64 id);

} // namespace Admin
