#pragma once

#include "books/AccountBooks.h"
#include "books/BillChoices.h"
#include "books/BillLines.h"
#include "books/BookPick.h"
#include "data/EditorTarget.h"
#include "data/Globals.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateTimeEdit;
class QDialog;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class StringGrid;

// The account book browser: the four books with the numbers of their bills,
// a book's bills with their totals, a bill's lines with their amounts, a
// search of a book by date, handler and number, the bill dialogs for a new
// or the picked bill, soft deletes and the printed list.
class TAccountRegForm : public QWidget
{
    Q_OBJECT

public:
    explicit TAccountRegForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QTreeWidget *RzTreeView1;
    QComboBox *ComboBox3;      // 明细类型
    QDateTimeEdit *FromDate;   // 从
    QDateTimeEdit *ToDate;     // 到
    QComboBox *ComboBox1;      // 经手人
    QComboBox *ComboBox2;      // 帐单编号
    QPushButton *SpeedButton1; // 执行
    QToolBar *ToolBar1;
    QToolButton *ToolButton1;  // 新增, with the menu PopupMenu1
    QMenu *PopupMenu1;
    QAction *N1;               // 进货
    QAction *N2;               // 销售
    QAction *N3;               // 退货, the sub-menu of N4 / N5
    QAction *N4;               // 客户退货
    QAction *N5;               // 进货退货
    QAction *ToolButton2;      // 编辑
    QAction *ToolButton3;      // 删除
    QAction *ToolButton5;      // 刷新
    QAction *ToolButton6;      // 打印
    QAction *ToolButton10;     // 关闭
    StringGrid *RzStringGrid1;

    // How the bill dialog is shown; tests replace it so that nothing blocks.
    std::function<void(QDialog &)> showModal;

    void reloadBooks();
    void RzTreeView1Click();
    void RzStringGrid1SelectCell(int col, int row);
    void RzStringGrid1DblClick();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton6Click();
    void RzPageControl1Change(int index);
    void ComboBox3Change();
    void SpeedButton1Click();

    // What the grid shows now.
    enum class View { None, Bills, Lines };
    View view() const { return m_view; }
    // The row picked in the grid; a refill forgets it.
    const Books::BookPick &pick() const { return m_pick; }

private:
    void showBills(Books::BillType book, const std::optional<Books::BillSearch> &search);
    void showLines(const QString &serial, Books::BillType book);
    void openBillForm(BillKind kind, const EditorTarget &target);
    QTreeWidgetItem *selectedNode() const;
    std::optional<Books::TreePick> treePick() const;

    View m_view = View::None;
    Books::BillType m_viewBook = Books::BillType::Purchase;
    QList<Books::BillListRow> m_bills;
    QList<Books::BillLine> m_lines;
    Books::BookPick m_pick;
    QList<Books::NamedKey> m_searchHandlers;
};
