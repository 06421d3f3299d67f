#pragma once

#include "books/BillTypes.h"

#include <QList>
#include <QString>

class Database;

// The lists the bill header dialog offers. Every entry carries its key, so
// that of two people with one name the one chosen is the one stored.
namespace Books {

struct NamedKey
{
    qint64 id = 0;
    QString name;
};

// Live employees, lowest key first.
QList<NamedKey> handlerChoices(Database &db);
// Live suppliers (purchases and purchase returns) or customers (sales and
// customer returns), lowest key first.
QList<NamedKey> partnerChoices(Database &db, BillType type);

// A live purchase or sale a new return may be recorded against, with the
// partner the return takes over.
struct ReturnableBill
{
    qint64 id = 0;
    QString serial;
    qint64 partnerId = 0;
    QString partnerName;
};

// For a purchase return the live purchases, for a customer return the live
// sales, lowest key first; empty for the other types.
QList<ReturnableBill> returnableBills(Database &db, BillType returnType);

// Position of the entry with that key; -1 when it is not offered (a deleted
// handler or partner): the dialog then keeps its first entry.
int indexOfKey(const QList<NamedKey> &choices, qint64 id);

} // namespace Books
