#pragma once

#include <QMainWindow>

#include <QMap>
#include <QPointer>

class ConnectionStore;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTabBar;
class QToolBar;

// The program's main window: the MDI frame with the menus and tool bar that
// open every function, the tab set of the open list windows and the status
// bar with the current user and the number of users online.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(ConnectionStore &store, QWidget *parent = nullptr);
    ~TMainForm() override;

    QMdiArea *MdiArea;
    QToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    QLabel *StatusPanels[4];
    QTabBar *TabSet1;

    // Opens the list window of that code unless one is open, selects its
    // tab and logs the choice.
    void createForm(int code, const QString &name);
    // Disables the menu items whose permission code the user lacks.
    void checkPopedom();
    // Fills the status bar.
    void getView();

    // The menu action or tool button of that object name ("Emp", "ToolButton1").
    QAction *action(const QString &name) const;
    // The open list window of that code, or nullptr.
    QWidget *child(int code) const;

    void ToolButton1Click(); // 系统刷新
    void TabSet1Change(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction *addAction(QMenu *menu, const QString &name, const QString &caption);
    void runDialog(const QString &item);
    void childClosed(const QString &caption);
    void placeTabSet();

    ConnectionStore &m_store;
    QMap<QString, QAction *> m_actions;
    QMap<int, QPointer<QMdiSubWindow>> m_children;
    int m_selectedTab = -1;
};
