#pragma once

#include <QDialog>
#include <QSet>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Grants menu functions to the data-entry clerks: the clerks by sex, the
// permission codes of the one picked as checked items, and 确定 storing them
// as that clerk's scope. Clerk nodes carry the employee's key.
class TPOSFlashForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPOSFlashForm(QWidget *parent = nullptr);

    QTreeWidget *RzTreeView1;  // 用户列表
    QTreeWidget *RzCheckTree1; // 权限列表
    QPushButton *SpeedButton1; // 确定
    QPushButton *SpeedButton2; // 关闭

    void RzTreeView1Click();
    void SpeedButton1Click();

    // The codes checked now.
    QSet<QString> checkedCodes() const;
    // The check item of a code ("A01"), or nullptr.
    QTreeWidgetItem *codeItem(const QString &code) const;
    // The clerk node of that key, or nullptr.
    QTreeWidgetItem *clerkNode(qint64 employeeId) const;

private:
    void FormShow();
    void buildCheckTree();
    void showCodes(const QSet<QString> &codes);
};
