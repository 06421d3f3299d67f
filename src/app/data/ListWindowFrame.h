#pragma once

#include <QString>
#include <QStringList>
#include <QList>

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
class StringGrid;

// What the list windows are made of: on the left the side tabs, a tree to
// browse by and a page of search criteria; on the right a tool bar above the
// list. A window builds the frame into itself, then supplies its search
// page, its tools and its list, and keeps the widgets under its own names.
class ListWindowFrame
{
public:
    // The tools every list window has, with their captions and icons.
    enum class Tool { Edit, Delete, Refresh, Print, Close };

    // Lays the frame out in window; treeCaption names the tree's tab.
    ListWindowFrame(QWidget *window, const QString &treeCaption);

    QTabWidget *sideTabs() const { return m_sideTabs; }
    QTreeWidget *tree() const { return m_tree; }
    QToolBar *toolBar() const { return m_toolBar; }

    // The second side tab, "搜索"; searchPage holds the criteria and the
    // button that runs them.
    void setSearchPage(QWidget *searchPage);
    void setList(QWidget *list);

    // A tool that opens menu, such as 新增 with the kinds of record to add.
    QToolButton *addMenuTool(const QString &caption, int standardIcon, QMenu *menu);
    QAction *addTool(Tool tool);
    void addSeparator();

    // 编辑 and 删除, then 刷新 and 打印, as the list windows order them.
    struct RecordTools
    {
        QAction *edit, *remove, *refresh, *print;
    };
    RecordTools addRecordTools();

private:
    QWidget *m_window;
    QTabWidget *m_sideTabs;
    QTreeWidget *m_tree;
    QToolBar *m_toolBar;
    QVBoxLayout *m_right;
};

// Empties grid and sets its columns: widths, and the titles in the header
// row from column firstTitleColumn on.
void resetGridColumns(StringGrid &grid, const QList<int> &widths, const QStringList &titles,
                      int firstTitleColumn = 1);
