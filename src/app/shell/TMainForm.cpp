/*
 * Builds the program's main window: an MDI area with a background, menus, a tool bar, and a status
 * bar of four panels with a tab bar laid over it. Every menu action and tool button is kept in
 * m_actions by object name. The window catalog tables then decide which actions are enabled and
 * route them to createForm for list windows or runDialog for modal dialogs. createForm records
 * each open child in m_children by code and gives it a tab; the child's destroyed signal removes
 * the tab again, and choosing a tab brings its window forward. After login, checkPopedom disables
 * the actions the user may not use and getView fills the status panels.
 */
#include "shell/TMainForm.h"

#include "data/Globals.h"
#include "data/Lookups.h"
#include "shell/Guard.h"
#include "shell/Login.h"
#include "shell/Permissions.h"
#include "shell/TAboutForm.h"
#include "shell/TConfigForm.h"
#include "shell/TDM.h"
#include "shell/WindowCatalog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

namespace {

// Searches the catalog in order and returns the first entry with that code, or nullptr. The
// pointer stays valid because childWindowKinds returns a function-local static table.
const ChildWindowKind *childKind(int code)
{
    for (const ChildWindowKind &kind : childWindowKinds())
        if (kind.code == code)
            return &kind;
    return nullptr;
}

// Same search over the dialog table by object name. An item that has no entry, such as
// "SYSDBCONFG", gives nullptr.
const DialogKind *dialogKind(const QString &item)
{
    for (const DialogKind &kind : dialogKinds())
        if (kind.item == item)
            return &kind;
    return nullptr;
}

} // namespace

// MdiArea is created before buildMenus because the window-arrangement actions connect to it.
// buildStatusBar also needs the status bar to exist before placeTabSet runs. The store is held by
// reference, so it must outlive this window.
TMainForm::TMainForm(ConnectionStore &store, QWidget *parent) : QMainWindow(parent), m_store(store)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Mirevo业务管理系统--") + TAboutForm::makerAddress());
    setWindowIcon(QIcon(QStringLiteral(":/app-icon.png")));

    MdiArea = new QMdiArea(this);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The picture starts at the top-left corner of the client area.
    const QPixmap background(QStringLiteral(":/background.jpg"));
    // Without the resource the MDI area keeps its default background.
    if (!background.isNull())
        MdiArea->setBackground(QBrush(background));
    setCentralWidget(MdiArea);

    buildMenus();
    buildToolBar();
    buildStatusBar();
}

// Registers the action under its object name. A second action with the same name would replace the
// first in m_actions, and lookups would only find the later one.
QAction *TMainForm::addAction(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    m_actions.insert(name, action);
    return action;
}

// Every menu item that the catalog or the permission table names must be created here first,
// because the pointers taken from m_actions further down are used without a null check.
void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto menu = [&](const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(name);
        return m;
    };

    QMenu *sys = menu(QStringLiteral("SYS"), QStringLiteral("系统管理"));
    addAction(sys, QStringLiteral("SYSLOG"), QStringLiteral("系统日志管理"));
    addAction(sys, QStringLiteral("SYSDBCONFG"), QStringLiteral("配置数据库"));
    addAction(sys, QStringLiteral("Popedom"), QStringLiteral("权限分配"));
    sys->addSeparator()->setObjectName(QStringLiteral("N2"));

    QMenu *info = menu(QStringLiteral("COMINFO"), QStringLiteral("公司资料"));
    addAction(info, QStringLiteral("Emp"), QStringLiteral("人员信息"));
    addAction(info, QStringLiteral("Product"), QStringLiteral("产品信息"));

    QMenu *work = menu(QStringLiteral("OPERATION"), QStringLiteral("公司业务"));
    addAction(work, QStringLiteral("ACCOUNT"), QStringLiteral("帐簿明细"));
    addAction(work, QStringLiteral("FINANCE"), QStringLiteral("帐款明细"));
    addAction(work, QStringLiteral("Payout"), QStringLiteral("费用支出"));

    QMenu *analyse = menu(QStringLiteral("ANALYSE"), QStringLiteral("统计分析"));
    addAction(analyse, QStringLiteral("PGAIN"), QStringLiteral("产品分析"));
    addAction(analyse, QStringLiteral("EGRADE"), QStringLiteral("业务分析"));
    addAction(analyse, QStringLiteral("TOTALGAIN"), QStringLiteral("总利润分析"));

    QMenu *windows = menu(QStringLiteral("WINDOWS1"), QStringLiteral("窗体排放"));
    connect(addAction(windows, QStringLiteral("ORDERTILE"), QStringLiteral("按标题")), &QAction::triggered, MdiArea,
            &QMdiArea::tileSubWindows);
    connect(addAction(windows, QStringLiteral("ORDERCASCADE"), QStringLiteral("按顺序")), &QAction::triggered,
            MdiArea, &QMdiArea::cascadeSubWindows);
    // Lines up minimized children left to right along the bottom of the viewport. For example, two
    // minimized windows 160 px wide go to x 0 and x 160, each with its bottom edge on the
    // viewport's bottom.
    connect(addAction(windows, QStringLiteral("ORDERICONS"), QStringLiteral("按图标")), &QAction::triggered, this, [this] {
        // Minimized children in a row along the bottom edge.
        int x = 0;
        for (QMdiSubWindow *sub : MdiArea->subWindowList())
            if (sub->isMinimized()) {
                sub->move(x, MdiArea->viewport()->height() - sub->height());
                x += sub->width();
            }
    });

    QMenu *help = menu(QStringLiteral("SYSHELP"), QStringLiteral("系统帮助"));
    addAction(help, QStringLiteral("ABOUT"), QStringLiteral("关于本系统"));
    addAction(help, QStringLiteral("SHELP"), QStringLiteral("系统帮助"));

    // A catalog entry with an empty factory leaves its menu item disabled; codes 32 and 33 are
    // such entries. Code and name are copied into the lambda, so nothing refers back to the table
    // entry.
    for (const ChildWindowKind &kind : childWindowKinds()) {
        QAction *a = m_actions.value(kind.menuItem);
        // A function whose window is not built yet stays unavailable.
        a->setEnabled(bool(kind.create));
        const int code = kind.code;
        const QString name = kind.name;
        connect(a, &QAction::triggered, this, [this, code, name] { createForm(code, name); });
    }
    // The connection dialog has no entry in the dialog table because it needs m_store. The log
    // line is written after the dialog closes, whatever the user did in it.
    connect(m_actions.value(QStringLiteral("SYSDBCONFG")), &QAction::triggered, this, [this] {
        TConfigForm dialog(m_store, /*loggedIn=*/true, QString(), this);
        dialog.exec();
        guarded([] { writeLog(DM().POSADOConn, QStringLiteral("登陆配置数据库连接信息")); });
    });
    // These four menu items go through the dialog table. Each is enabled only when its entry
    // exists and has a runner; checkPopedom may disable it later.
    for (const QString &item : {QStringLiteral("Popedom"), QStringLiteral("Payout"), QStringLiteral("ABOUT"),
                                QStringLiteral("SHELP")}) {
        QAction *a = m_actions.value(item);
        const DialogKind *kind = dialogKind(item);
        a->setEnabled(kind && kind->run);
        connect(a, &QAction::triggered, this, [this, item] { runDialog(item); });
    }
}

// Creates three dialog buttons, then refresh and help, then exit, with separators between the
// groups. Every button is registered in m_actions the same way as the menu items.
void TMainForm::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(40, 40));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMinimumHeight(60);

    auto button = [&](const QString &name, const QString &caption, const QString &icon) {
        QAction *a = ToolBar1->addAction(QIcon(QStringLiteral(":/toolbar/") + icon), caption);
        a->setObjectName(name);
        m_actions.insert(name, a);
        return a;
    };
    // Each button is enabled only when the dialog table has a runner for its name. The name is
    // copied before the lambda captures it.
    for (const auto &[name, caption, icon] :
         {std::tuple{QStringLiteral("ToolButton2"), QStringLiteral("约定结款"), QStringLiteral("promise.png")},
          std::tuple{QStringLiteral("ToolButton7"), QStringLiteral("个人助理"), QStringLiteral("assistant.png")},
          std::tuple{QStringLiteral("SetPass"), QStringLiteral("设置密码"), QStringLiteral("password.png")}}) {
        QAction *a = button(name, caption, icon);
        const DialogKind *kind = dialogKind(name);
        a->setEnabled(kind && kind->run);
        const QString item = name;
        connect(a, &QAction::triggered, this, [this, item] { runDialog(item); });
    }
    ToolBar1->addSeparator();
    connect(button(QStringLiteral("ToolButton1"), QStringLiteral("系统刷新"), QStringLiteral("refresh.png")),
            &QAction::triggered, this, &TMainForm::ToolButton1Click);
    QAction *help = button(QStringLiteral("ToolButton3"), QStringLiteral("系统帮助"), QStringLiteral("help.png"));
    const DialogKind *helpKind = dialogKind(QStringLiteral("ToolButton3"));
    help->setEnabled(helpKind && helpKind->run);
    connect(help, &QAction::triggered, this, [this] { runDialog(QStringLiteral("ToolButton3")); });
    ToolBar1->addSeparator();
    // Exit goes through close(), so closeEvent runs and the user is marked offline.
    connect(button(QStringLiteral("ToolButton9"), QStringLiteral("退出系统"), QStringLiteral("exit.png")),
            &QAction::triggered, this, &QWidget::close);
}

// The four panels are 180, 220, 200 and 50 px wide. The tab bar is a child of the main window, not
// of the status bar, so placeTabSet has to position it over the status bar.
void TMainForm::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(28);
    StatusBar1->setSizeGripEnabled(false);
    const int widths[4] = {180, 220, 200, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel;
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setDrawBase(false);
    TabSet1->setExpanding(false);
    TabSet1->setFixedHeight(24);
    connect(TabSet1, &QTabBar::currentChanged, this, &TMainForm::TabSet1Change);
    placeTabSet();
}

TMainForm::~TMainForm()
{
    // QWidget deletes the child windows and the tab set only after this
    // destructor. What they signal on their way out (a list window's end, a
    // tab removed) must not reach a main window whose parts are gone.
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(m_children))
        if (sub && sub->widget())
            disconnect(sub->widget(), nullptr, this, nullptr);
    disconnect(TabSet1, nullptr, this, nullptr);
}

// The tab bar starts at x 603, two pixels below the status bar's top, and is the window width
// minus 700 wide, never less than 0. For example, a 1024 px window gives a 324 px tab bar, and a
// 650 px window gives 0. raise() keeps it above the status bar.
void TMainForm::placeTabSet()
{
    // Over the status bar, right of its panels.
    TabSet1->setGeometry(603, StatusBar1->geometry().top() + 2, qMax(0, width() - 700), 24);
    TabSet1->raise();
}

// Both the status bar's top and the window width change on resize, so the tab bar is placed again
// each time.
void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeTabSet();
}

// Returns nullptr for a name that was never registered.
QAction *TMainForm::action(const QString &name) const
{
    return m_actions.value(name);
}

// The QPointer becomes null once the subwindow is deleted, so a closed window gives nullptr just
// as an unknown code does.
QWidget *TMainForm::child(int code) const
{
    const QPointer<QMdiSubWindow> sub = m_children.value(code);
    return sub ? sub->widget() : nullptr;
}

// Opens the window only if neither a subwindow with that object name nor a tab with that caption
// exists. It then selects or adds the tab, brings the window forward and logs the choice.
void TMainForm::createForm(int code, const QString &name)
{
    const ChildWindowKind *kind = childKind(code);
    if (!kind || !kind->create)
        return;
    const QString caption = kind->tabCaption;

    // Either check alone counts as open, so an existing tab with that caption alone prevents a new
    // window.
    bool open = false;
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            open = true;
    for (int i = 0; i < TabSet1->count(); ++i)
        if (TabSet1->tabText(i) == caption)
            open = true;
    if (!open) {
        QWidget *window = nullptr;
        // When the factory fails or returns nullptr, the method returns early: no tab is added and
        // nothing is logged.
        if (!guarded([&] { window = kind->create(this); }) || !window)
            return;
        window->setObjectName(name);
        // Both attributes are set so that closing the subwindow deletes the widget, which fires
        // the destroyed handler below.
        window->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = MdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        m_children.insert(code, sub);
        // The QPointer guards the case where the subwindow is already gone. When only the widget
        // was deleted, its subwindow is closed too; in both cases the tab is removed.
        connect(window, &QObject::destroyed, this, [this, caption, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                sub->close();
            childClosed(caption);
        });
        sub->showMaximized();
    }

    // setCurrentIndex emits currentChanged only when the index actually changes, and TabSet1Change
    // handles that signal.
    int index = -1;
    for (int i = 0; i < TabSet1->count() && index < 0; ++i)
        if (TabSet1->tabText(i) == caption)
            index = i;
    if (index < 0)
        index = TabSet1->addTab(caption);
    TabSet1->setCurrentIndex(index);
    // Selecting the tab that was already selected changes nothing; bring the
    // window forward all the same, the user asked for it.
    if (QMdiSubWindow *sub = m_children.value(code))
        MdiArea->setActiveSubWindow(sub);

    // The log is written on every choice, including re-selecting a window that is already open.
    guarded([&] { writeLog(DM().POSADOConn, kind->logText); });
}

// m_selectedTab holds the previous index. When it was -1, as with the first tab added to an empty
// bar (-1 to 0), nothing is done because createForm activates the window itself. Index -1 arrives
// when the last tab is removed.
void TMainForm::TabSet1Change(int index)
{
    const int previous = m_selectedTab;
    m_selectedTab = index;
    if (index < 0 || previous < 0)
        return;
    const QString caption = TabSet1->tabText(index);
    // Every catalog entry whose tab caption matches is brought forward, not only the first.
    for (const ChildWindowKind &kind : childWindowKinds()) {
        if (kind.tabCaption != caption)
            continue;
        if (QMdiSubWindow *sub = m_children.value(kind.code)) {
            sub->showMaximized();
            MdiArea->setActiveSubWindow(sub);
        }
    }
}

// removeTab can itself emit currentChanged and bring the next tab's window forward. Afterwards
// m_selectedTab is set to the current index, which is -1 when no tab remains.
void TMainForm::childClosed(const QString &caption)
{
    for (int i = 0; i < TabSet1->count(); ++i)
        if (TabSet1->tabText(i) == caption) {
            TabSet1->removeTab(i);
            break;
        }
    m_selectedTab = TabSet1->currentIndex();
}

// The runner blocks until the modal dialog closes, and only then is the log written. An entry with
// empty log text writes nothing.
void TMainForm::runDialog(const QString &item)
{
    const DialogKind *kind = dialogKind(item);
    if (!kind || !kind->run)
        return;
    kind->run(this);
    if (!kind->logText.isEmpty())
        guarded([&] { writeLog(DM().POSADOConn, kind->logText); });
}

// Only disables actions, never enables them, so items disabled when the window was built stay
// disabled. If the scope cannot be read, nothing is disabled. Each permission item's menu item
// must exist in m_actions.
void TMainForm::checkPopedom()
{
    QString scope;
    if (!guarded([&] { scope = getPopedomScope(DM().POSADOConn, globals().currentUserId); }))
        return;
    for (const PermissionItem &item : permissionItems())
        if (!isGranted(scope, item.code))
            m_actions.value(item.menuItem)->setEnabled(false);
}

// Panel 3 is not filled here. The server count is read inside the guarded call before setText, so
// the text is set only after the count comes back.
void TMainForm::getView()
{
    StatusPanels[0]->setText(QStringLiteral("当前用户名：") + globals().currentUserName);
    StatusPanels[1]->setText(globals().versionText);
    guarded([&] {
        StatusPanels[2]->setText(QStringLiteral("当前服务器连接数量：") + QString::number(onlineCount(DM().POSADOConn)));
    });
}

// Carriage returns in the alert text become newlines before it is shown; for example "a\r\nb"
// becomes "a\n\nb".
void TMainForm::ToolButton1Click()
{
    getView();
    QString alerts;
    guarded([&] { alerts = DM().IndicateNum(); });
    if (!alerts.isEmpty())
        messages().information(alerts.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// The user is marked offline only when someone is signed in. Closing the subwindows deletes them,
// and their destroyed handlers remove the tabs. The close is always accepted.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!globals().currentUserId.isEmpty())
        guarded([] { markOffline(DM().POSADOConn); });
    MdiArea->closeAllSubWindows();
    event->accept();
}
