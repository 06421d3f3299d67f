#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// Every function the main window opens, in one table: the list windows it
// opens as MDI children and the dialogs it shows modally. A function whose
// window is not built yet has no factory, and its menu item stays disabled.

struct ChildWindowKind
{
    int code;               // 11 personnel, 12 catalogue, 21 books, 22 money, 31-33 analyses, 41 log
    QString name;           // object name of the child window
    QString tabCaption;     // its tab in the tab set
    QString menuItem;       // object name of the menu action that opens it
    QString logText;        // operation log text written when chosen
    std::function<QWidget *(QWidget *parent)> create; // empty: not built yet
};

struct DialogKind
{
    QString item;           // object name of the menu action or tool button
    QString logText;        // written after the dialog closes; empty: none
    std::function<void(QWidget *parent)> run; // shows the dialog modally; empty: not built yet
};

const std::vector<ChildWindowKind> &childWindowKinds();
const std::vector<DialogKind> &dialogKinds();
