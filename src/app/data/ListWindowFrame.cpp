/*
 * Builds the common list-window skeleton into a caller's widget: a splitter with side tabs holding
 * a tree on the left, and on the right a column with a tool bar above whatever list the window
 * supplies. The constructor must run first. setSearchPage, the tool adders and setList then append
 * to the tabs, the tool bar and the right column in call order, so the search tab follows the tree
 * and tools appear left to right as added. resetGridColumns is a separate helper that resets a
 * StringGrid and writes its header row.
 */
#include "data/ListWindowFrame.h"

#include "data/StringGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ListWindowFrame::ListWindowFrame(QWidget *window, const QString &treeCaption) : m_window(window)
{
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sideTabs = new QTabWidget;
    m_sideTabs->addTab(m_tree, treeCaption);

    m_toolBar = new QToolBar;
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *right = new QWidget;
    m_right = new QVBoxLayout(right);
    m_right->setContentsMargins(0, 0, 0, 0);
    m_right->addWidget(m_toolBar);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_sideTabs);
    splitter->addWidget(right);
    // Only the right side stretches, so extra width when the window grows goes to the list while
    // the tree keeps its size.
    splitter->setStretchFactor(1, 1);
    // These are starting widths only; the user can drag the splitter afterwards.
    splitter->setSizes({220, 800});
    auto *layout = new QHBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void ListWindowFrame::setSearchPage(QWidget *searchPage)
{
    m_sideTabs->addTab(searchPage, QStringLiteral("搜索"));
}

void ListWindowFrame::setList(QWidget *list)
{
    // Stretch 1 gives the list all the height the tool bar does not take.
    m_right->addWidget(list, 1);
}

QToolButton *ListWindowFrame::addMenuTool(const QString &caption, int standardIcon, QMenu *menu)
{
    auto *button = new QToolButton;
    button->setText(caption);
    // standardIcon arrives as an int and is cast straight to QStyle::StandardPixmap, so callers
    // pass one of that enum's values.
    button->setIcon(m_window->style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(button);
    return button;
}

QAction *ListWindowFrame::addTool(Tool tool)
{
    struct Look
    {
        QStyle::StandardPixmap icon;
        const char16_t *caption;
    };
    static const Look looks[] = {
        {QStyle::SP_FileDialogDetailedView, u"编辑"}, {QStyle::SP_TrashIcon, u"删除"},
        {QStyle::SP_BrowserReload, u"刷新"},          {QStyle::SP_DialogSaveButton, u"打印"},
        {QStyle::SP_DialogCloseButton, u"关闭"},
    };
    // looks is indexed by the Tool's ordinal, so its entries must stay in the enum's order. Only
    // Close is connected here; the other actions are returned for the caller to connect.
    const Look &look = looks[int(tool)];
    QAction *action = m_toolBar->addAction(m_window->style()->standardIcon(look.icon), QString::fromUtf16(look.caption));
    if (tool == Tool::Close)
        QObject::connect(action, &QAction::triggered, m_window, &QWidget::close);
    return action;
}

ListWindowFrame::RecordTools ListWindowFrame::addRecordTools()
{
    RecordTools tools{};
    tools.edit = addTool(Tool::Edit);
    tools.remove = addTool(Tool::Delete);
    // The separator sits between the record tools (编辑, 删除) and the list tools (刷新, 打印).
    addSeparator();
    tools.refresh = addTool(Tool::Refresh);
    tools.print = addTool(Tool::Print);
    return tools;
}

void ListWindowFrame::addSeparator()
{
    m_toolBar->addSeparator();
}

void resetGridColumns(StringGrid &grid, const QList<int> &widths, const QStringList &titles, int firstTitleColumn)
{
    clearGrid(&grid);
    grid.setColCount(int(widths.size()));
    grid.setColWidths(widths);
    // Titles are shifted by firstTitleColumn. With the default 1, titles {"A","B"} go to cells
    // (1,0) and (2,0), and column 0's header stays empty.
    for (int c = 0; c < titles.size(); ++c)
        grid.setCell(c + firstTitleColumn, 0, titles[c]);
}
