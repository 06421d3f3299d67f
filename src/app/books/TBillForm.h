#pragma once

#include "books/BillChoices.h"
#include "books/BillHeader.h"
#include "data/EditorTarget.h"
#include "data/Globals.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The header of a bill of one of the four kinds: a new bill, or the stored
// one it is opened on. After a save it hands the bill to the line dialog.
class TBillForm : public QDialog
{
    Q_OBJECT

public:
    // target: a new bill, or the bill of that key (S_O_ID).
    TBillForm(BillKind kind, EditorTarget target, QWidget *parent = nullptr);

    QGroupBox *RzGroupBox1;
    QLabel *Label1;          // 单号：
    QLineEdit *Edit1;        // bill number
    QComboBox *ComboBox1;    // employees
    QDateEdit *DateTimePicker1;
    QLabel *Label5;          // the partner's label
    QComboBox *ComboBox2;    // partners, or for a new return the bills it may return
    QLabel *Label7;          // 备注：
    QPlainTextEdit *Memo1;
    QPushButton *SpeedButton1; // 确定
    QPushButton *SpeedButton2; // 关闭

    // How the line dialog is shown; tests replace it so that nothing blocks.
    std::function<void(QDialog &)> showModal;

    void SpeedButton1Click();

    BillKind kind() const { return m_kind; }
    bool isNewBill() const { return !m_target.isEdit(); }
    // The edited bill as loaded; nothing for a new bill or a bill gone.
    const std::optional<Books::LoadedBill> &loaded() const { return m_loaded; }

private:
    void FormShow();
    void buildLayout(bool returnChosenFromList);
    void fillPartners();
    void fillReturnableBills();
    Books::BillHeaderEntries entries() const;

    BillKind m_kind;
    Books::BillType m_type;
    EditorTarget m_target;
    std::optional<Books::LoadedBill> m_loaded;
    QList<Books::NamedKey> m_handlers;
    QList<Books::NamedKey> m_partners;
    QList<Books::ReturnableBill> m_returnable;
};
