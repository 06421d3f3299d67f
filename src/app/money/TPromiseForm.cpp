/*
 * Records agreed settlement dates for either customers or suppliers, chosen by two radio buttons
 * that set m_side. The side decides which partners fill the partner combo, the labels beside it,
 * the grid's partner title and which rows listPromises and loadPromise return. Saving sends the
 * entry fields to savePromise with the side and the optional selected row. The browse grid is
 * rebuilt on demand; a click remembers a row, a double click loads it back for correction, and
 * delete removes it by id. Changing side clears the selection, so a row of one kind is never saved
 * under the other.
 */
#include "money/TPromiseForm.h"

#include "data/ListWindowFrame.h"
#include "data/StringGrid.h"
#include "money/FundsTexts.h"
#include "money/MoneyControls.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Funds;

namespace {

// Index of the entry tab; saving works only while it is current.
constexpr int EntryTab = 0;
// Pixel widths of the six grid columns, in the order of the titles in showPromises.
const QList<int> PromiseWidths = {25, 160, 130, 55, 55, 30};

// The labels of the two kinds, padded with ideographic blanks to one width,
// so that the entries beside them stand in one column whatever the kind.
QString padded(const QString &label)
{
    // leftJustified pads with U+3000 up to seven characters and never cuts: the five-character
    // customer name label gets two blanks, and the seven-character supplier principal label gets
    // none.
    return label.leftJustified(7, QChar(0x3000));
}

QString partnerLabel(Side side)
{
    return padded(side == Side::Customers ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："));
}

QString principalLabel(Side side)
{
    return padded(side == Side::Customers ? QStringLiteral("客户负责人：") : QStringLiteral("供货商负责人："));
}

} // namespace

TPromiseForm::TPromiseForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    Label1 = new QLabel;
    ComboBox1 = new QComboBox;
    // Wide enough for about thirty average characters, so long partner names stay readable.
    ComboBox1->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    Label2 = new QLabel;
    Edit1 = new QLineEdit;
    Edit2 = new QLineEdit;
    ComboBox2 = new QComboBox;
    const QDateTime now = QDateTime::currentDateTime();
    // Both pickers start at the same moment; TodayDate is saved as the day the agreement was made
    // and is set from that value when a row is loaded.
    PormiseDate = makeDateTimePicker(now);
    TodayDate = makeDateTimePicker(now);
    Memo1 = new QPlainTextEdit;
    Memo1->setFixedHeight(fontMetrics().lineSpacing() * 4);
    CheckBox1 = new QCheckBox(QStringLiteral("无效"));
    auto *entry = new QWidget;
    auto *form = new QFormLayout(entry);
    form->addRow(Label1, ComboBox1);
    form->addRow(Label2, Edit1);
    form->addRow(QStringLiteral("联系电话："), Edit2);
    form->addRow(QStringLiteral("经手人："), ComboBox2);
    form->addRow(QStringLiteral("约定结款时间："), PormiseDate);
    form->addRow(QStringLiteral("当前时间："), TodayDate);
    form->addRow(QStringLiteral("说明："), Memo1);
    form->addRow(CheckBox1);

    RzStringGrid1 = new StringGrid;
    RzPageControl1 = new QTabWidget;
    RzPageControl1->addTab(entry, QStringLiteral("约定结款/付款时间设定"));
    RzPageControl1->addTab(RzStringGrid1, QStringLiteral("约定时间设定浏览"));

    const DialogFoot foot = makeDialogFoot(QStringLiteral("确定"), QStringLiteral("结帐"), QStringLiteral("付款"));
    RadioButton1 = foot.firstMode;
    RadioButton2 = foot.secondMode;
    SpeedButton1 = foot.save;
    SpeedButton3 = foot.remove;
    SpeedButton2 = foot.close;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(foot.layout);

    connect(RadioButton1, &QRadioButton::clicked, this, &TPromiseForm::RadioButtonClick);
    connect(RadioButton2, &QRadioButton::clicked, this, &TPromiseForm::RadioButtonClick);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TPromiseForm::RzPageControl1Change);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &TPromiseForm::RzStringGrid1SelectCell);
    connect(RzStringGrid1, &StringGrid::cellDoubleClicked, this, &TPromiseForm::RzStringGrid1DblClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TPromiseForm::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TPromiseForm::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    // Partners are loaded for the initial side, Customers, which also sets the two labels that
    // depend on the side.
    loadPartners();
    guarded([&] { m_handlers = Books::handlerChoices(DM().POSADOConn); });
    fillNamedChoices(ComboBox2, m_handlers);
}

void TPromiseForm::loadPartners()
{
    // Cleared first so that a failed load leaves an empty list rather than the previous side's
    // partners, which chosenKey would otherwise read against the new combo.
    m_partners.clear();
    guarded([&] { m_partners = Books::partnerChoices(DM().POSADOConn, mainType(m_side)); });
    fillNamedChoices(ComboBox1, m_partners);
    Label1->setText(partnerLabel(m_side));
    Label2->setText(principalLabel(m_side));
}

void TPromiseForm::RadioButtonClick()
{
    // Only RadioButton2 is read; any other state counts as customers.
    m_side = RadioButton2->isChecked() ? Side::Suppliers : Side::Customers;
    loadPartners();
    // A row of the other kind must not stay selected for the next save.
    m_selected.reset();
    // The grid is reloaded for the new side even when the entry tab is current, so m_rows never
    // holds rows of the other kind.
    showPromises();
}

void TPromiseForm::SpeedButton1Click()
{
    // Clicking save on the browse tab does nothing.
    if (RzPageControl1->currentIndex() != EntryTab)
        return;
    const PromiseEntries e{chosenKey(ComboBox1, m_partners),
                           PormiseDate->dateTime(),
                           Edit1->text(),
                           Edit2->text(),
                           chosenKey(ComboBox2, m_handlers),
                           TodayDate->dateTime(),
                           Memo1->toPlainText(),
                           CheckBox1->isChecked()};
    // When a double-click has set m_selected, this save overwrites that promise; on failure the
    // fields are kept for another try.
    if (!guardedSave([&] { return savePromise(DM().POSADOConn, m_side, m_selected, e); }))
        return;
    // Partner, handler, both dates and the void box keep their values, so several promises for one
    // partner can be entered one after another.
    Memo1->clear();
    Edit1->clear();
    Edit2->clear();
    m_selected.reset();
    messages().information(submittedMessage());
}

void TPromiseForm::RzPageControl1Change(int index)
{
    // Any tab other than the entry tab reloads the list for the current side.
    if (index != EntryTab)
        showPromises();
}

void TPromiseForm::showPromises()
{
    m_rows.clear();
    const QStringList titles = {QStringLiteral("编号"), partnerHeader(m_side), QStringLiteral("约定结款时间"),
                                QStringLiteral("负责人"), QStringLiteral("经手人"), QStringLiteral("状态")};
    resetGridColumns(*RzStringGrid1, PromiseWidths, titles, 0);
    if (!guarded([&] { m_rows = listPromises(DM().POSADOConn, m_side); }) || m_rows.isEmpty())
        return;
    // Row 0 holds the titles, so n promises need n+1 grid rows, with promise i at grid row i+1.
    RzStringGrid1->setRowCount(int(m_rows.size()) + 1);
    for (int r = 1; r <= m_rows.size(); ++r) {
        const PromiseRow &row = m_rows[r - 1];
        RzStringGrid1->setNumber(0, r, row.row.id);
        RzStringGrid1->setCell(1, r, row.partner);
        RzStringGrid1->setDateTime(2, r, row.checkDate);
        RzStringGrid1->setCell(3, r, row.principal);
        RzStringGrid1->setCell(4, r, row.handler);
        // The state number is shown as text; the same value drives the void box when the row is
        // loaded back.
        RzStringGrid1->setCell(5, r, promiseStateText(row.state));
    }
}

void TPromiseForm::RzStringGrid1SelectCell(int, int row)
{
    // Grid row r maps to m_rows[r-1]; the title row and rows past the list leave the previous
    // selection in place.
    if (row >= 1 && row <= m_rows.size())
        m_selected = m_rows[row - 1].row;
}

void TPromiseForm::RzStringGrid1DblClick()
{
    if (!m_selected)
        return;
    std::optional<LoadedPromise> loaded;
    // The row is fetched again by id and side; a failed load or a missing row leaves the form and
    // the selection as they were.
    if (!guarded([&] { loaded = loadPromise(DM().POSADOConn, m_side, m_selected->id); }) || !loaded)
        return;
    m_selected = loaded->row;
    selectName(ComboBox1, loaded->partner);
    selectName(ComboBox2, loaded->handler);
    Edit1->setText(loaded->principal);
    Edit2->setText(loaded->phone);
    PormiseDate->setDateTime(loaded->checkDate);
    TodayDate->setDateTime(loaded->agreedOn);
    Memo1->setPlainText(loaded->remark);
    RzPageControl1->setCurrentIndex(EntryTab);
    // Any nonzero state checks the void box, and the next save sends the box back as a flag.
    CheckBox1->setChecked(loaded->state != 0);
}

void TPromiseForm::SpeedButton3Click()
{
    if (!m_selected)
        return;
    bool deleted = false;
    if (!guarded([&] { deleted = deletePromise(DM().POSADOConn, m_selected->id); }))
        return;
    // The selection is dropped whether or not a row was removed, so a later save cannot target a
    // deleted id.
    m_selected.reset();
    messages().information(deleted ? deletedMessage() : nothingDeletedMessage());
    showPromises();
}
