#pragma once

#include <QWidget>

class DayPicker;
class LogTableModel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;

// The operation log: its rows with the acting employee, narrowed by sex or
// employee from the tree, or searched by period and text; single rows
// deleted; the list printed. The grid reads the log a window at a time as it
// scrolls, so the largest log opens at once.
class TSysForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSysForm(QWidget *parent = nullptr);

    QTabWidget *RzPageControl1;
    QTreeWidget *RzTreeView1;     // 用户列表
    DayPicker *FromDate;
    DayPicker *ToDate;
    QLineEdit *Edit1;
    QPushButton *SpeedButton1;    // 执行
    QToolBar *ToolBar1;
    QAction *ToolButton3;         // 删除
    QAction *ToolButton4;         // 打印
    QAction *ToolButton6;         // 关闭
    QTableView *RzStringGrid1;
    LogTableModel *model() const { return m_model; }

    void RzTreeView1Click();
    void SpeedButton1Click();
    void ToolButton3Click();
    void ToolButton4Click();

    // L_ID of the row last selected in this window's grid; 0 before any.
    qint64 selectedKey() const { return m_selectedKey; }

private:
    void buildTree();
    void printRows(const QList<QStringList> &rows);

    LogTableModel *m_model;
    qint64 m_selectedKey = 0;
};
