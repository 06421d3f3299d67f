#pragma once

#include "data/EditorTarget.h"
#include "masterdata/Personnel.h"

#include <QWidget>

#include <functional>
#include <optional>

class PeopleListView;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class StringGrid;

// The personnel browser: the company's staff, customers and suppliers as a
// tree by sex or place, their lists, a search by name, the three editors,
// soft delete and the printed customer and supplier lists.
class THumanForm : public QWidget
{
    Q_OBJECT

public:
    explicit THumanForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QTreeWidget *RzTreeView1;
    QComboBox *ComboBox1; // 类型
    QLineEdit *Edit1;     // 关键字
    QPushButton *SpeedButton1; // 执行
    QToolBar *ToolBar1;
    QToolButton *ToolButton1; // 新增, with the menu N2 / N3 / N5
    QAction *N2;
    QAction *N3;
    QAction *N5;
    QAction *ToolButton2;  // 编辑
    QAction *ToolButton3;  // 删除
    QAction *ToolButton5;  // 刷新
    QAction *ToolButton6;  // 打印
    QToolButton *ToolButton8; // 查看, with the menu N1 / N4
    QAction *N1;
    QAction *N4;
    QAction *ToolButton10; // 关闭
    PeopleListView *RzListView1;
    StringGrid *RzStringGrid1;

    // How the editors are shown; tests replace it so that nothing blocks.
    std::function<void(QDialog &)> showModal;

    void reloadTree();
    void RzTreeView1Click();
    void SpeedButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton6Click();
    void RzListView1Click();
    void RzListView1DblClick();
    void RzStringGrid1SelectCell(int col, int row);
    void RzStringGrid1DblClick();

    bool searchMode() const { return m_searchMode; }
    std::optional<PersonKind> kindOnShow() const { return m_kindOnShow; }

    // The record picked in the list on show; a refill forgets it.
    struct Pick
    {
        PersonKind kind;
        qint64 id;
    };
    std::optional<Pick> pick() const { return m_pick; }

private:
    void showKind(PersonKind kind, const PersonFilter &filter);
    void showEmployees(const PersonFilter &filter);
    void showGrid(PersonKind kind, const PersonFilter &filter);
    void openEditor(PersonKind kind, const EditorTarget &target);
    std::optional<PersonKind> kindToActOn() const;
    // The key of the picked record when it is of that kind, else 0.
    qint64 pickedId(PersonKind kind) const;
    void pickListed(int index);
    QTreeWidgetItem *selectedNode() const;
    static int levelOf(const QTreeWidgetItem *node);
    static PersonKind kindOf(const QTreeWidgetItem *node);

    bool m_searchMode = false;
    std::optional<PersonKind> m_kindOnShow;
    // Keys of the listed records, in list order (grid row 1 is the first).
    QList<qint64> m_listedIds;
    std::optional<Pick> m_pick;
};
