#pragma once

#include "books/BillTypes.h"
#include "data/Globals.h"
#include "data/StoredRow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class Database;

// The header of a bill (one Orders row): loaded for editing by its key,
// checked, and saved together with its log row in one transaction.
namespace Books {

// Every bill the header dialog saves is dated at this time of day,
// 23:33:07.700, whatever time an edited bill carried before.
QTime billTimeOfDay();
QDateTime billDateTime(QDate day);

struct LoadedBill
{
    LoadedRow row; // S_O_ID and the version it was loaded with
    BillType type = BillType::Purchase;
    QString serial;
    QDateTime date;
    qint64 handlerId = 0;
    QString handlerName;
    qint64 partnerId = 0;
    QString partnerName;
    QString remark;
};

// The live bill of that key; nothing when it is deleted or unknown.
std::optional<LoadedBill> loadBill(Database &db, qint64 billId);

// What the dialog's entries hold when 确定 is pressed. Handler and partner
// are keys of the choices offered (BillChoices), 0 when none is chosen.
struct BillHeaderEntries
{
    QString serial;            // a new purchase or sale: the number typed
    qint64 returnedBillId = 0; // a new return: the bill chosen to return against
    qint64 handlerId = 0;
    QDate date;                // the day; the time of day is billTimeOfDay()
    qint64 partnerId = 0;      // a new purchase or sale, and every edited bill
    QString remark;
};

// The first problem in the order the dialog checks; empty when none.
// Purchases and sales: "请输入具体的单号" without a number, then
// "请选择交易对象" without a partner. Returns: "请输入具体的单号" without the
// bill returned against (new) or without a partner (edited).
QString billHeaderProblem(BillType type, bool isNew, const BillHeaderEntries &entries);

// A save's outcome. With a problem nothing was written and the dialog stays
// as it is; otherwise the bill as stored, ready for the line dialog.
struct SavedBill
{
    QString problem;
    LoadedRow row; // the key of the row just written and its new version
    BillType type = BillType::Purchase;
    QString serial;
    QString handlerName;
    QDateTime date;

    bool saved() const { return problem.isEmpty(); }
    // The shared current bill the line dialog reads.
    TOrder order() const;
};

// A new bill with its log row, in one transaction. A purchase or sale takes
// the number typed, unless a live bill of any type has it already: then the
// problem is "帐簿中已经有单号为：<number>,请重新输入". The check and the
// insert are one step against other clients: of two saving the same number
// at once, one stores the bill and the other gets that problem. A return
// takes the number and the partner of the live bill it returns against.
// Throws DbError.
SavedBill saveNewBill(Database &db, BillType type, const BillHeaderEntries &entries);

// Writes date, handler, partner and remark into the loaded bill; its number
// and type stay. Only while nobody changed or deleted the bill since it was
// loaded: StaleRowError otherwise. One transaction with the log row.
SavedBill saveEditedBill(Database &db, const LoadedBill &loaded, const BillHeaderEntries &entries);

} // namespace Books
