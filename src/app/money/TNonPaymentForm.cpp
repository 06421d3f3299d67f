/*
 * Records settlements with customers or suppliers, the side chosen by the 结款 or 付款 mode in the
 * dialog's foot. The 按客户 tab settles what a partner owes, optionally within a date range, and
 * shows the partner's total, paid, open amount and agreed date. The 按单号 tab picks a partner, then
 * one of its bill numbers still due, and pays an amount against that bill. The 浏览 tab lists
 * recorded payments and deletes the selected one. loadLists fills every partner, handler and
 * voucher combo for the current side; m_found holds the bill last looked up by number, and
 * payByNumber pays against it.
 */
#include "money/TNonPaymentForm.h"

#include "data/Lookups.h"
#include "data/NumberEntry.h"
#include "data/ListWindowFrame.h"
#include "data/StringGrid.h"
#include "masterdata/ChoiceGroup.h"
#include "money/FundsTexts.h"
#include "money/MoneyControls.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Funds;

namespace {

// Tab indices in the order the constructor adds the pages; SpeedButton1Click, the tab handler, the
// mode handler and the delete button dispatch on them.
constexpr int ByPartnerTab = 0;
constexpr int ByNumberTab = 1;
constexpr int BrowseTab = 2;
// Eight widths, one for each column title showPayments sets.
const QList<int> PaymentWidths = {25, 150, 90, 70, 30, 60, 70, 90};
// Payment forms offered on both entry tabs; on each tab the first, 月结, starts chosen.
const QStringList PaymentForms = {QStringLiteral("月结"), QStringLiteral("现结"), QStringLiteral("批结")};

QPlainTextEdit *makeMemo(QWidget *owner)
{
    auto *memo = new QPlainTextEdit;
    // The memo is four text lines high, measured in the owner's font.
    memo->setFixedHeight(owner->fontMetrics().lineSpacing() * 4);
    return memo;
}

QGroupBox *remarkBox(QPlainTextEdit *memo)
{
    auto *box = new QGroupBox(QStringLiteral("说明"));
    (new QVBoxLayout(box))->addWidget(memo);
    return box;
}

} // namespace

TNonPaymentForm::TNonPaymentForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    const DateRange year = currentYear();
    const QDateTime now = QDateTime::currentDateTime();

    // 按客户
    CheckBox1 = new QCheckBox(QStringLiteral("按时间段来结款"));
    AFromDate = makeDateTimePicker(year.from);
    AToDate = makeDateTimePicker(year.to);
    ComboBox1 = new QComboBox;
    ComboBox1->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    // The amount labels show a default Money's text until showPartnerSummary sets them.
    Label11 = new QLabel(Money().toDisplayText());
    Label7 = new QLabel(Money().toDisplayText());
    Label12 = new QLabel(Money().toDisplayText());
    Label5 = new QLabel(noneText());
    auto *billsA = new QGroupBox(QStringLiteral("帐单信息"));
    auto *formA = new QFormLayout(billsA);
    formA->addRow(CheckBox1);
    auto *rangeRowA = new QHBoxLayout;
    rangeRowA->addWidget(AFromDate);
    rangeRowA->addWidget(new QLabel(QStringLiteral("到")));
    rangeRowA->addWidget(AToDate);
    formA->addRow(rangeRowA);
    formA->addRow(QStringLiteral("货款支付对象："), ComboBox1);
    formA->addRow(QStringLiteral("货款金额："), Label11);
    formA->addRow(QStringLiteral("已付金额："), Label7);
    formA->addRow(QStringLiteral("未付金额："), Label12);
    formA->addRow(QStringLiteral("约定结款日期："), Label5);
    APayDate = makeDateTimePicker(now);
    ComboBox3 = new QComboBox;
    ComboBox2 = new QComboBox;
    auto *voucherRow = new QHBoxLayout;
    voucherRow->addWidget(ComboBox2, 1);
    voucherRow->addWidget(new QPushButton(QStringLiteral("...")));
    auto *payA = new QGroupBox;
    auto *payFormA = new QFormLayout(payA);
    payFormA->addRow(QStringLiteral("结款日期："), APayDate);
    payFormA->addRow(QStringLiteral("经手人："), ComboBox3);
    payFormA->addRow(QStringLiteral("凭证名称："), voucherRow);
    RzRadioGroup3 = new ChoiceGroup(QStringLiteral("支付形式"), PaymentForms);
    RzRadioGroup3->selectText(PaymentForms.first());
    Memo1 = makeMemo(this);
    auto *pageA = new QWidget;
    auto *layoutA = new QVBoxLayout(pageA);
    layoutA->addWidget(billsA);
    layoutA->addWidget(payA);
    layoutA->addWidget(RzRadioGroup3);
    layoutA->addWidget(remarkBox(Memo1));

    // 按单号
    CheckBox2 = new QCheckBox(QStringLiteral("按时间段来查看需要结款的帐单"));
    BFromDate = makeDateTimePicker(year.from);
    BToDate = makeDateTimePicker(year.to);
    ComboBox4 = new QComboBox;
    ComboBox5 = new QComboBox;
    Label17 = new QLabel(noneText());
    Label18 = new QLabel(noneText());
    Label21 = new QLabel(Money().toDisplayText());
    Label22 = new QLabel(Money().toDisplayText());
    auto *billsB = new QGroupBox(QStringLiteral("帐单信息"));
    auto *formB = new QFormLayout(billsB);
    formB->addRow(CheckBox2);
    auto *rangeRowB = new QHBoxLayout;
    rangeRowB->addWidget(BFromDate);
    rangeRowB->addWidget(new QLabel(QStringLiteral("到")));
    rangeRowB->addWidget(BToDate);
    formB->addRow(rangeRowB);
    formB->addRow(QStringLiteral("货款支付对象："), ComboBox4);
    formB->addRow(QStringLiteral("单号："), ComboBox5);
    formB->addRow(QStringLiteral("交易人："), Label17);
    formB->addRow(QStringLiteral("交易时间："), Label18);
    formB->addRow(QStringLiteral("货款金额："), Label21);
    formB->addRow(QStringLiteral("未付金额："), Label22);
    BPayDate = makeDateTimePicker(now);
    ComboBox6 = new QComboBox;
    Edit1 = new QLineEdit;
    guardNumberEntry(Edit1, NumberEntryKind::Decimal);
    auto *payB = new QGroupBox;
    auto *payFormB = new QFormLayout(payB);
    payFormB->addRow(QStringLiteral("日期："), BPayDate);
    payFormB->addRow(QStringLiteral("经手人："), ComboBox6);
    payFormB->addRow(QStringLiteral("本次结款金额："), Edit1);
    RzRadioGroup1 = new ChoiceGroup(QStringLiteral("支付形式"), PaymentForms);
    RzRadioGroup1->selectText(PaymentForms.first());
    RzRadioGroup2 = new ChoiceGroup(QStringLiteral("有无返点"), {QStringLiteral("无"), QStringLiteral("有")});
    // 有 starts chosen, so a payment by number is stored with rebate 1 unless the user changes it.
    RzRadioGroup2->selectText(QStringLiteral("有"));
    auto *choicesB = new QHBoxLayout;
    choicesB->addWidget(RzRadioGroup1);
    choicesB->addWidget(RzRadioGroup2);
    Memo2 = makeMemo(this);
    auto *pageB = new QWidget;
    auto *layoutB = new QVBoxLayout(pageB);
    layoutB->addWidget(billsB);
    layoutB->addWidget(payB);
    layoutB->addLayout(choicesB);
    layoutB->addWidget(remarkBox(Memo2));

    RzStringGrid1 = new StringGrid;

    RzPageControl1 = new QTabWidget;
    RzPageControl1->addTab(pageA, QStringLiteral("按客户"));
    RzPageControl1->addTab(pageB, QStringLiteral("按单号"));
    RzPageControl1->addTab(RzStringGrid1, QStringLiteral("浏览"));

    // RadioButtonClick maps a checked 付款 to suppliers and anything else to customers.
    const DialogFoot foot = makeDialogFoot(QStringLiteral("确定"), QStringLiteral("结款"), QStringLiteral("付款"));
    RadioButton1 = foot.firstMode;
    RadioButton2 = foot.secondMode;
    SpeedButton1 = foot.save;
    SpeedButton3 = foot.remove;
    SpeedButton2 = foot.close;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(foot.layout);

    // The range pickers stay disabled until their check box enables them; rangeA and rangeB
    // likewise ignore the dates while the box is unchecked.
    for (QWidget *picker : std::initializer_list<QWidget *>{AFromDate, AToDate, BFromDate, BToDate})
        picker->setEnabled(false);

    connect(CheckBox1, &QCheckBox::toggled, AFromDate, &QWidget::setEnabled);
    connect(CheckBox1, &QCheckBox::toggled, AToDate, &QWidget::setEnabled);
    connect(CheckBox2, &QCheckBox::toggled, BFromDate, &QWidget::setEnabled);
    connect(CheckBox2, &QCheckBox::toggled, BToDate, &QWidget::setEnabled);
    connect(RadioButton1, &QRadioButton::clicked, this, &TNonPaymentForm::RadioButtonClick);
    connect(RadioButton2, &QRadioButton::clicked, this, &TNonPaymentForm::RadioButtonClick);
    // ComboBox1 is filled without signals in loadLists, which then calls showPartnerSummary
    // itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TNonPaymentForm::ComboBox1Change);
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TNonPaymentForm::ComboBox4Change);
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &TNonPaymentForm::ComboBox5Change);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TNonPaymentForm::RzPageControl1Change);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &TNonPaymentForm::RzStringGrid1SelectCell);
    connect(SpeedButton1, &QPushButton::clicked, this, &TNonPaymentForm::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TNonPaymentForm::SpeedButton3Click);
    // 关闭 only rejects the dialog; nothing is saved.
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    loadLists();
}

void TNonPaymentForm::loadLists()
{
    Database &db = DM().POSADOConn;
    QStringList vouchers;
    // If any of the three reads fails, the method stops before any combo is touched.
    if (!guarded([&] {
            m_partners = Books::partnerChoices(db, mainType(m_side));
            m_handlers = Books::handlerChoices(db);
            vouchers = getCredenceNames(db);
        }))
        return;
    fillNamedChoices(ComboBox1, m_partners);
    // The 按单号 partner starts unchosen, so no bill numbers are looked up until the user picks one.
    fillNamedChoices(ComboBox4, m_partners, false);
    fillNamedChoices(ComboBox3, m_handlers);
    fillNamedChoices(ComboBox6, m_handlers);
    {
        // Cleared without signals, so ComboBox5Change does not look up an empty number.
        const QSignalBlocker quiet(ComboBox5);
        ComboBox5->clear();
    }
    ComboBox2->clear();
    ComboBox2->addItems(vouchers);
    ComboBox2->setCurrentIndex(vouchers.isEmpty() ? -1 : 0);
    // A bill found before the lists were reloaded, possibly for the other side, can no longer be
    // paid.
    m_found.reset();
    // The partner 确定 would settle is shown with its figures from the start.
    showPartnerSummary();
}

std::optional<DateRange> TNonPaymentForm::rangeA() const
{
    // nullopt means no date limit; the dates are read only while the box is checked.
    if (!CheckBox1->isChecked())
        return std::nullopt;
    return DateRange{AFromDate->dateTime(), AToDate->dateTime()};
}

std::optional<DateRange> TNonPaymentForm::rangeB() const
{
    if (!CheckBox2->isChecked())
        return std::nullopt;
    return DateRange{BFromDate->dateTime(), BToDate->dateTime()};
}

void TNonPaymentForm::RadioButtonClick()
{
    // The lists reload only when the side really changes, so clicking the checked mode again keeps
    // the user's entries.
    const Side chosen = RadioButton2->isChecked() ? Side::Suppliers : Side::Customers;
    if (chosen != m_side) {
        m_side = chosen;
        loadLists();
    }
    // Payments are listed per side, so the browse tab reloads whenever it is visible and a mode is
    // clicked.
    if (RzPageControl1->currentIndex() == BrowseTab)
        showPayments();
}

void TNonPaymentForm::ComboBox1Change()
{
    showPartnerSummary();
}

void TNonPaymentForm::showPartnerSummary()
{
    const qint64 partner = chosenKey(ComboBox1, m_partners);
    PartnerSummary summary;
    // With no partner the summary stays default and the labels show empty figures; a failed query
    // leaves the labels as they were.
    if (partner != 0 && !guarded([&] { summary = partnerSummary(DM().POSADOConn, m_side, partner, rangeA()); }))
        return;
    Label11->setText(summary.sum.total.toDisplayText());
    Label7->setText(summary.sum.paid.toDisplayText());
    Label12->setText(openAmountText(summary.sum.open));
    Label5->setText(summary.agreedDate ? shortDateText(*summary.agreedDate) : noneText());
}

void TNonPaymentForm::ComboBox4Change()
{
    m_found.reset();
    showBillDue(QString());
}

void TNonPaymentForm::ComboBox5Change()
{
    showBillDue(ComboBox5->currentText());
}

// An empty serial means the partner changed: the numbers still due are reloaded and none is
// chosen. Any other serial looks up that single bill and shows its handler, date, total and due
// amount.
void TNonPaymentForm::showBillDue(const QString &serial)
{
    const qint64 partner = chosenKey(ComboBox4, m_partners);
    Database &db = DM().POSADOConn;
    if (serial.isEmpty()) {
        QStringList numbers;
        // With no partner chosen, no query runs and the number list is left empty.
        if (partner != 0 && !guarded([&] { numbers = dueNumbers(db, m_side, partner, rangeB()); }))
            return;
        // Blocked so that clearing and refilling does not call back here with a serial; index -1
        // leaves no bill chosen until the user picks one.
        const QSignalBlocker quiet(ComboBox5);
        ComboBox5->clear();
        ComboBox5->addItems(numbers);
        ComboBox5->setCurrentIndex(-1);
        return;
    }
    // Whatever an earlier lookup found, only this one's bill may be paid.
    m_found.reset();
    std::optional<BillDue> found;
    // When this query fails, m_found stays reset, so payByNumber has no bill to pay, while the
    // labels keep their earlier text.
    if (partner != 0 && !guarded([&] { found = billDue(db, m_side, partner, serial, rangeB()); }))
        return;
    m_found = found;
    // No such bill due: the labels are cleared so that nothing suggests a bill can be paid.
    if (!found) {
        Label17->setText(noneText());
        Label18->setText(noneText());
        Label21->setText(Money().toDisplayText());
        Label22->setText(Money().toDisplayText());
        return;
    }
    Label17->setText(found->handler);
    Label18->setText(shortDateText(found->date));
    Label21->setText(found->total.toDisplayText());
    Label22->setText(openAmountText(found->due));
}

void TNonPaymentForm::SpeedButton1Click()
{
    switch (RzPageControl1->currentIndex()) {
    // The browse tab has nothing to save, so 确定 does nothing there.
    case ByPartnerTab: settleByPartner(); break;
    case ByNumberTab: payByNumber(); break;
    default: break;
    }
}

void TNonPaymentForm::settleByPartner()
{
    const qint64 partner = chosenKey(ComboBox1, m_partners);
    // chosenKey returns 0 when no partner is chosen, so nothing is settled.
    if (partner == 0) {
        messages().information(choosePromisePartnerMessage());
        return;
    }
    // The fourth field, which payByNumber fills with the rebate choice, is always 0 for a
    // settlement by partner.
    PartnerSettlement s{m_side, partner, rangeA(),
                        {chosenKey(ComboBox3, m_handlers), APayDate->dateTime(), RzRadioGroup3->selectedText(), 0,
                         Memo1->toPlainText()}};
    if (!guarded([&] { settlePartner(DM().POSADOConn, s); }))
        return;
    Memo1->clear();
    Edit1->clear();
    messages().information(submittedMessage());
    // Re-reads the summary so the labels show what remains open after settling.
    showPartnerSummary();
}

void TNonPaymentForm::payByNumber()
{
    // The payment carries m_found, the bill last looked up, next to the number now in the combo
    // and the raw amount text, so billPaymentProblem can check them against each other.
    BillPayment p{m_side,
                  chosenKey(ComboBox4, m_partners),
                  ComboBox5->currentText(),
                  m_found,
                  Edit1->text(),
                  {chosenKey(ComboBox6, m_handlers), BPayDate->dateTime(), RzRadioGroup1->selectedText(),
                   RzRadioGroup2->selectedText() == QStringLiteral("有") ? 1 : 0, Memo2->toPlainText()}};
    // A non-empty text from billPaymentProblem is the reason for refusing; it is shown and nothing
    // is saved.
    if (const QString problem = billPaymentProblem(p); !problem.isEmpty()) {
        messages().information(problem);
        return;
    }
    // guardedSave takes payBill's result; on false the fields are kept, so the user can correct
    // them and retry.
    if (!guardedSave([&] { return payBill(DM().POSADOConn, p); }))
        return;
    Memo2->clear();
    Edit1->clear();
    messages().information(submittedMessage());
    // Looking the same serial up again refreshes the due amount and m_found after the payment.
    showBillDue(p.serial);
}

void TNonPaymentForm::RzPageControl1Change(int index)
{
    // A payment by number, a deleted payment or another client may have
    // changed what the partner owes: the labels show what 确定 settles.
    if (index == ByPartnerTab)
        showPartnerSummary();
    else if (index == BrowseTab)
        showPayments();
}

void TNonPaymentForm::showPayments()
{
    // Cleared first so that after a failed load RzStringGrid1SelectCell finds no stale rows to
    // pick from.
    m_payments.clear();
    const QStringList titles = {QStringLiteral("编号"), partnerHeader(m_side), QStringLiteral("帐单编号"),
                                QStringLiteral("结款金额"), QStringLiteral("返点"), QStringLiteral("支付方式"),
                                QStringLiteral("经手人"), QStringLiteral("支付时间")};
    resetGridColumns(*RzStringGrid1, PaymentWidths, titles, 0);
    if (!guarded([&] { m_payments = listPayments(DM().POSADOConn, m_side); }))
        return;
    if (m_payments.isEmpty())
        return;
    // Row 0 holds the titles, so payment r-1 goes to row r; for example, 3 payments give 4 rows.
    RzStringGrid1->setRowCount(int(m_payments.size()) + 1);
    for (int r = 1; r <= m_payments.size(); ++r) {
        const PaymentRow &p = m_payments[r - 1];
        RzStringGrid1->setNumber(0, r, p.id);
        RzStringGrid1->setCell(1, r, p.partner);
        RzStringGrid1->setCell(2, r, p.serial);
        RzStringGrid1->setMoney(3, r, p.amount);
        RzStringGrid1->setCell(4, r, yesNoText(p.rebate));
        RzStringGrid1->setCell(5, r, p.form);
        RzStringGrid1->setCell(6, r, p.handler);
        RzStringGrid1->setCell(7, r, shortDateText(p.date));
    }
}

void TNonPaymentForm::RzStringGrid1SelectCell(int, int row)
{
    // A click on the title row, or outside the loaded rows, keeps the previous selection.
    if (row >= 1 && row <= m_payments.size())
        m_selectedPayment = m_payments[row - 1].id;
}

void TNonPaymentForm::SpeedButton3Click()
{
    // Deleting works only on the browse tab, and only after a payment row has been selected.
    if (RzPageControl1->currentIndex() != BrowseTab || !m_selectedPayment)
        return;
    bool deleted = false;
    if (!guarded([&] { deleted = deletePayment(DM().POSADOConn, *m_selectedPayment); }))
        return;
    // A false result means no payment was removed, which has its own message; the list reloads
    // either way.
    messages().information(deleted ? deletedMessage() : nothingDeletedMessage());
    showPayments();
}
