#pragma once

#include "books/BillTypes.h"
#include "data/Money.h"
#include "data/StoredRow.h"

#include <QList>
#include <QString>

class Database;

// The lines of bills (AccoutList rows) as the line dialog and the account
// book browser show them.
namespace Books {

struct BillLine
{
    LoadedRow row;    // AL_ID and the version it was read with
    qint64 billId = 0;
    qint64 specId = 0;
    // The catalogue names of the line's specification; all empty when the
    // specification, or a level above it, has left the catalogue.
    QString sort, series, product, spec;
    bool inCatalogue = false;
    Money price;
    qint64 quantity = 0;
    double agio = 0; // tenths: 10 is the full price
    Money amount;    // price × quantity × agio × 0.1, exact
    QString partner;

    // sort\series\product\specification; three backslashes alone when the
    // specification has left the catalogue (the browser's lines view).
    QString productText() const;
    // The line dialog's grid: the empty text when the specification has left.
    QString entryProductText() const;
};

struct LineList
{
    QList<BillLine> lines; // lowest AL_ID first
    Money subtotal;        // 0 without lines
};

// The live lines of the live bills of one type that carry the number, with
// the partner of their bill. Several bills may share the number and type
// (the returns of one purchase, say): their lines come together.
LineList linesOfNumber(Database &db, const QString &serial, BillType type);
// The live lines of one live bill.
LineList linesOfBill(Database &db, qint64 billId);

// The two grids of the line dialog for a bill: the lines of its number and
// type, and for a return also those of the bill returned against.
struct BillDialogLines
{
    LineList main;    // purchases and sales: the bill's own; returns: the bill returned against
    LineList returns; // returns only: every return recorded against that number
};

BillDialogLines linesForBillDialog(Database &db, const QString &serial, BillType type);

// Number texts as the grids and entries show them: a discount without
// trailing zeros ("8", "9.5"); a price as a plain number with the decimals
// it has, at least two ("12.50", "3.1416").
QString agioText(double agio);
QString priceEntryText(Money price);

} // namespace Books
