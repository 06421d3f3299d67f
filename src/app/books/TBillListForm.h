#pragma once

#include "books/BillLines.h"
#include "books/BillTypes.h"
#include "books/LineEdits.h"
#include "data/Globals.h"

#include <QDialog>

class ProductChooserBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class StringGrid;

// The lines of one bill: added, changed and deleted with a product of the
// catalogue, a price, a quantity and a discount. For a return it shows the
// lines returned so far and, below them, the lines of the bill returned
// against, from which a return line may start.
class TBillListForm : public QDialog
{
    Q_OBJECT

public:
    // The bill the header dialog has just saved, and its kind.
    TBillListForm(const TOrder &order, BillKind kind, QWidget *parent = nullptr);

    QLabel *Label2; // 单号
    QLabel *Label4; // 员工
    QLabel *Label6; // 日期
    ProductChooserBox *ComboBoxEx1;
    QLineEdit *Edit1; // 价格
    QLineEdit *Edit2; // 数量
    QLineEdit *Edit3; // 折扣
    QPushButton *SpeedButton1; // 确定
    QPushButton *SpeedButton3; // 删除
    QPushButton *SpeedButton2; // 关闭
    QSplitter *Splitter1;
    StringGrid *RzStringGrid2; // the lines returned (returns only)
    StringGrid *RzStringGrid1; // the bill's lines, or those of the bill returned against

    void SpeedButton1Click();
    void SpeedButton3Click();
    void RzStringGrid1SelectCell(int col, int row);
    void RzStringGrid2SelectCell(int col, int row);
    void RzStringGrid1Click();
    void RzStringGrid2Click();

    const Books::LinePick &pick() const { return m_pick; }

private:
    void loadProductChooser();
    void showMainLines();
    void showReturnLines();
    void pickRow(Books::LineGrid grid, const Books::LineList &lines, int row);
    void takePickedLine();

    TOrder m_order;
    Books::BillType m_type;
    qint64 m_billId = 0;
    Books::LineList m_mainLines;
    Books::LineList m_returnLines;
    Books::LinePick m_pick;
};
