/*
 * Holds the two tables the main window wires its actions from: list windows opened as MDI
 * children, and dialogs shown modally. Both tables are function-local statics, built on first call
 * and returned by reference, so pointers the main window keeps into them stay valid. A child
 * entry's factory only creates the widget; the main window adds it to the MDI area. A dialog
 * runner builds the dialog on the stack and runs it to completion.
 */
#include "shell/WindowCatalog.h"

#include "admin/TPDAForm.h"
#include "admin/TPOSFlashForm.h"
#include "admin/TSetPassword.h"
#include "admin/TSysForm.h"
#include "analysis/TPAnalyseForm.h"
#include "books/TAccountRegForm.h"
#include "masterdata/THumanForm.h"
#include "masterdata/TProductForm.h"
#include "money/TFinanceForm.h"
#include "money/TPayoutForm.h"
#include "money/TPromiseForm.h"
#include "shell/TAboutForm.h"
#include "shell/THelpForm.h"

#include <QWidget>

const std::vector<ChildWindowKind> &childWindowKinds()
{
    // Codes must stay unique because the main window keys its open children by code. Entries 32
    // and 33 have no factory, so their menu items stay disabled.
    static const std::vector<ChildWindowKind> kinds = {
        {11, QStringLiteral("HumanForm"), QStringLiteral("人员信息"), QStringLiteral("Emp"),
         QStringLiteral("登陆人员信息查看"), [](QWidget *parent) -> QWidget * { return new THumanForm(parent); }},
        {12, QStringLiteral("ProductForm"), QStringLiteral("产品信息"), QStringLiteral("Product"),
         QStringLiteral("登陆查看产品信息"), [](QWidget *parent) -> QWidget * { return new TProductForm(parent); }},
        {21, QStringLiteral("AccountRegForm"), QStringLiteral("帐簿明细"), QStringLiteral("ACCOUNT"),
         QStringLiteral("登陆帐簿明细明细"), [](QWidget *parent) -> QWidget * { return new TAccountRegForm(parent); }},
        {22, QStringLiteral("FinanceForm"), QStringLiteral("帐款明细"), QStringLiteral("FINANCE"),
         QStringLiteral("登陆查看帐款明细"), [](QWidget *parent) -> QWidget * { return new TFinanceForm(parent); }},
        {31, QStringLiteral("PAnalyseForm"), QStringLiteral("产品分析"), QStringLiteral("PGAIN"),
         QStringLiteral("登陆产品分析"), [](QWidget *parent) -> QWidget * { return new TPAnalyseForm(parent); }},
        {32, QStringLiteral("BAnalyseForm"), QStringLiteral("业务分析"), QStringLiteral("EGRADE"),
         QStringLiteral("登陆业务分析查看"), {}},
        {33, QStringLiteral("TotalProfitForm"), QStringLiteral("总利润分析"), QStringLiteral("TOTALGAIN"),
         QStringLiteral("登陆总利润分析"), {}},
        {41, QStringLiteral("SysForm"), QStringLiteral("日志管理"), QStringLiteral("SYSLOG"),
         QStringLiteral("登陆日志管理"), [](QWidget *parent) -> QWidget * { return new TSysForm(parent); }},
    };
    return kinds;
}

const std::vector<DialogKind> &dialogKinds()
{
    // Each runner blocks in exec() until the dialog closes, and the dialog is destroyed on return.
    // Items with empty log text write nothing. The names must match the actions the main window
    // wires to runDialog, and two different buttons here open the same help dialog.
    static const std::vector<DialogKind> kinds = {
        // The connection dialog is wired by the main window itself (it needs the settings store).
        {QStringLiteral("Popedom"), QStringLiteral("登陆配置用户权限"), [](QWidget *parent) { TPOSFlashForm(parent).exec(); }},
        {QStringLiteral("Payout"), QStringLiteral("登陆费用支出管理"), [](QWidget *parent) { TPayoutForm(parent).exec(); }},
        {QStringLiteral("ToolButton2"), QStringLiteral("登陆查看约定结款/付款"),
         [](QWidget *parent) { TPromiseForm(parent).exec(); }},
        {QStringLiteral("ToolButton7"), QStringLiteral("登陆个人助理"), [](QWidget *parent) { TPDAForm(parent).exec(); }},
        {QStringLiteral("SetPass"), QString(), [](QWidget *parent) { TSetPassword(parent).exec(); }},
        {QStringLiteral("ABOUT"), QString(), [](QWidget *parent) { TAboutForm(parent).exec(); }},
        {QStringLiteral("SHELP"), QString(), [](QWidget *parent) { THelpForm(parent).exec(); }},
        {QStringLiteral("ToolButton3"), QString(), [](QWidget *parent) { THelpForm(parent).exec(); }},
    };
    return kinds;
}
