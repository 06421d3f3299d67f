#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>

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
// connection text and the bill being entered. A record goes from a list to
// its editor as an EditorTarget given when the editor is created.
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
    // Bill kind of the account book the bill dialogs work on (BillKind).
    int billKind = 0;
    TOrder currentBill;
    TAccountPro selectedLine;
    // Discounted unit price found by the return-line lookup.
    Money returnedLinePrice;
    // Shown in the status bar's second panel.
    QString versionText = QStringLiteral("版本 1.0");
};

// The one instance for the run.
Globals &globals();
