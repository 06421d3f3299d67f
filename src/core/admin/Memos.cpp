/*
 * Lists, loads, saves and deletes one owner's memos in the Remind table. Every statement filters
 * by the owner column as well as the key, so another owner's memo behaves as if it were missing.
 * Loading returns the row version, and saveMemo passes it to updateLoadedRow so that an update
 * only succeeds against the version that was read.
 */
#include "admin/Memos.h"

#include "data/Dialect.h"
#include "data/Query.h"

namespace Admin {

namespace {

const RowTable MemoTable{QStringLiteral("Remind"), QStringLiteral("SY_ID"), {}};

} // namespace

QList<ListedMemo> listMemos(Database &db, qint64 ownerId)
{
    Query q(db, QStringLiteral("SELECT SY_ID, SY_DATE, SY_REMARK FROM Remind WHERE SY_E_ID=:owner ORDER BY SY_ID"));
    q.bind(QStringLiteral(":owner"), ownerId).exec();
    QList<ListedMemo> list;
    while (q.next())
        list.append({q.integer(QStringLiteral("SY_ID")),
                     {q.dateTime(QStringLiteral("SY_DATE")), q.text(QStringLiteral("SY_REMARK"))}});
    return list;
}

std::optional<LoadedMemo> loadMemo(Database &db, qint64 ownerId, qint64 id)
{
    Query q(db, QStringLiteral("SELECT SY_DATE, SY_REMARK, ROW_VERSION FROM Remind WHERE SY_ID=:id AND SY_E_ID=:owner"));
    q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":owner"), ownerId).exec();
    // No row means the key is unknown or belongs to another owner, and the result is empty.
    if (!q.next())
        return std::nullopt;
    return LoadedMemo{{id, q.integer(QStringLiteral("ROW_VERSION"))},
                      {q.dateTime(QStringLiteral("SY_DATE")), q.text(QStringLiteral("SY_REMARK"))}};
}

LoadedRow saveMemo(Database &db, qint64 ownerId, const std::optional<LoadedRow> &loaded, const Memo &memo)
{
    // The date is converted with Dialect::toDb before it is stored. The owner is added only for
    // inserts, and a new row is returned with version 0.
    ColumnValues columns = {{QStringLiteral("SY_DATE"), Dialect::toDb(memo.at)}, {QStringLiteral("SY_REMARK"), memo.remark}};
    if (loaded)
        return updateLoadedRow(db, MemoTable, *loaded, columns);
    columns.emplace_back(QStringLiteral("SY_E_ID"), ownerId);
    return {insertRow(db, MemoTable, columns), 0};
}

bool deleteMemo(Database &db, qint64 ownerId, qint64 id)
{
    Query q(db, QStringLiteral("DELETE FROM Remind WHERE SY_ID=:id AND SY_E_ID=:owner"));
    q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":owner"), ownerId).exec();
    // Zero rows affected covers both a memo already deleted and one that belongs to another owner.
    return q.rowsAffected() > 0;
}

} // namespace Admin
