#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The bill being entered: written by the bill header dialog when it saves,
// read by the bill line dialog.
struct TOrder
{
    QString serial;     // bill number
    QString handler;    // handling employee's name
    QDateTime date;     // bill date
    QString id;         // S_O_ID in decimal
};

// The bill line picked in the bill line dialog. The seventh text is unused.
struct TAccountPro
{
    QString lineId;     // AL_ID
    QString product;
    QString price;
    QString quantity;
    QString agio;
    QString partner;
    QString unused;
};

// Bill kinds as the bill dialogs count them (bill types 1, 3, 2, 4).
enum BillKind { PurchaseKind = 0, SaleKind = 1, PurchaseReturnKind = 2, CustomerReturnKind = 3 };

// The state the windows share for the whole run: who is logged in, the
// connection text, and the hand-off of a record from a list to its editor.
// Carries no behaviour; every text starts empty and every number at 0.
struct Globals
{
    // E_ID of the logged-in user in decimal; empty while nobody is logged in.
    QString currentUserId;
    // The user name as typed at login (status bar).
    QString currentUserName;
    // E_POPEDOM of the logged-in user ("管理员" opens every menu item).
    QString currentUserRole;
    // The connection text in use. Unlike the stored copy it carries the
    // password, so it never leaves memory.
    QString connectionSetting;
    // "Edit" when the editor about to open changes the record named by
    // editorKey; empty for a new record. Every editor empties it on closing.
    QString editMode;
    // The record picked in a list: a name, a bill number, a line id, a log id.
    QString editorKey;
    // Bill kind of the account book the bill dialogs work on (BillKind).
    int billKind = 0;
    TOrder currentBill;
    TAccountPro selectedLine;
    // Discounted unit price found by the return-line lookup.
    Money returnedLinePrice;
    // Shown in the status bar's second panel.
    QString versionText = QStringLiteral("版本 1.0");

    bool isEditing() const { return editMode == QLatin1String("Edit"); }
    // The record an editor changes; nullopt when it makes a new one.
    std::optional<QString> editedKey() const
    {
        return isEditing() ? std::optional<QString>(editorKey) : std::nullopt;
    }
};

// The one instance for the run.
Globals &globals();
