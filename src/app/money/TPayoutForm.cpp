/*
 * Records expense payouts on the main database connection and lists them in a grid. The entry tab
 * collects amount, handler, instrument, date and two memo texts, and saving passes them to
 * saveExpense together with the optional selected row. The browse tab is rebuilt from listExpenses
 * each time it is shown. A single click remembers a row, a double click loads that row back into
 * the entry tab, and delete removes the remembered row by id. m_selected is the state these paths
 * share, so a row must be selected or double-clicked before a save overwrites it or a delete
 * removes it.
 */
#include "money/TPayoutForm.h"

#include "data/NumberEntry.h"
#include "data/ListWindowFrame.h"
#include "data/StringGrid.h"
#include "money/FundsTexts.h"
#include "money/MoneyControls.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Funds;

namespace {

// Index of the entry tab; saving works only while it is current, and showing any other tab
// refreshes the list.
constexpr int EntryTab = 0;
// Pixel widths of the five grid columns, in the order of the titles in showPayouts.
const QList<int> PayoutWidths = {25, 90, 120, 170, 100};

} // namespace

TPayoutForm::TPayoutForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("费用支出"));
    Edit1 = new QLineEdit;
    // The amount field takes decimal input only, but it can still be empty, which the save checks
    // first.
    guardNumberEntry(Edit1, NumberEntryKind::Decimal);
    ComboBox1 = new QComboBox;
    ComboBox2 = new QComboBox;
    PayDate = makeDateTimePicker(QDateTime::currentDateTime());
    Memo1 = new QPlainTextEdit;
    Memo2 = new QPlainTextEdit;
    for (QPlainTextEdit *memo : {Memo1, Memo2})
        memo->setFixedHeight(fontMetrics().lineSpacing() * 4);
    auto *instrumentRow = new QHBoxLayout;
    instrumentRow->addWidget(ComboBox2, 1);
    instrumentRow->addWidget(new QPushButton(QStringLiteral("...")));
    auto *entry = new QWidget;
    auto *form = new QFormLayout(entry);
    form->addRow(QStringLiteral("费用金额："), Edit1);
    form->addRow(QStringLiteral("经手人："), ComboBox1);
    form->addRow(QStringLiteral("支出方式："), instrumentRow);
    form->addRow(QStringLiteral("日期："), PayDate);
    form->addRow(QStringLiteral("支出原因："), Memo1);
    form->addRow(QStringLiteral("说明："), Memo2);

    RzStringGrid1 = new StringGrid;
    RzPageControl1 = new QTabWidget;
    RzPageControl1->addTab(entry, QStringLiteral("支出登记"));
    RzPageControl1->addTab(RzStringGrid1, QStringLiteral("支出浏览"));

    const DialogFoot foot = makeDialogFoot(QStringLiteral("保存"));
    SpeedButton1 = foot.save;
    SpeedButton3 = foot.remove;
    SpeedButton2 = foot.close;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(foot.layout);

    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TPayoutForm::RzPageControl1Change);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &TPayoutForm::RzStringGrid1SelectCell);
    connect(RzStringGrid1, &StringGrid::cellDoubleClicked, this, &TPayoutForm::RzStringGrid1DblClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TPayoutForm::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TPayoutForm::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    Database &db = DM().POSADOConn;
    // Both lists are loaded inside guarded; if the load fails, whatever was not loaded stays empty
    // and its combo box gets no choices.
    guarded([&] {
        m_handlers = Books::handlerChoices(db);
        m_instruments = instrumentChoices(db);
    });
    // chosenKey later reads each combo against the same list that filled it, so the lists and
    // combos must stay in step.
    fillNamedChoices(ComboBox1, m_handlers);
    fillNamedChoices(ComboBox2, m_instruments);
}

void TPayoutForm::SpeedButton1Click()
{
    // A blank or whitespace-only amount is refused before anything else, even when the browse tab
    // is current.
    if (Edit1->text().trimmed().isEmpty()) {
        messages().information(enterValidAmountMessage());
        return;
    }
    if (RzPageControl1->currentIndex() != EntryTab)
        return;
    const ExpenseEntries e{Edit1->text(), chosenKey(ComboBox1, m_handlers), chosenKey(ComboBox2, m_instruments),
                           PayDate->dateTime(), Memo1->toPlainText(), Memo2->toPlainText()};
    // When a double-click has set m_selected, this save overwrites that row; on failure nothing is
    // cleared, so the entries can be corrected and saved again.
    if (!guardedSave([&] { return saveExpense(DM().POSADOConn, m_selected, e); }))
        return;
    Memo1->clear();
    Edit1->clear();
    Memo2->clear();
    // Dropping the selection keeps the next save from overwriting the same row again.
    m_selected.reset();
    messages().information(submittedMessage());
}

void TPayoutForm::RzPageControl1Change(int index)
{
    // Showing the list tab always reloads it, so saves and deletions made since then appear.
    if (index != EntryTab)
        showPayouts();
}

void TPayoutForm::showPayouts()
{
    // Cleared first so that a failed or empty load leaves no stale rows for the click handlers to
    // map to.
    m_rows.clear();
    const QStringList titles = {QStringLiteral("编号"), QStringLiteral("支出方式"), QStringLiteral("支出金额"),
                                QStringLiteral("支出时间"), QStringLiteral("经手人")};
    resetGridColumns(*RzStringGrid1, PayoutWidths, titles, 0);
    if (!guarded([&] { m_rows = listExpenses(DM().POSADOConn); }) || m_rows.isEmpty())
        return;
    // Row 0 holds the titles, so three expenses need four grid rows, with expense i at grid row
    // i+1.
    RzStringGrid1->setRowCount(int(m_rows.size()) + 1);
    for (int r = 1; r <= m_rows.size(); ++r) {
        const ExpenseRow &row = m_rows[r - 1];
        RzStringGrid1->setNumber(0, r, row.row.id);
        RzStringGrid1->setCell(1, r, row.instrument);
        RzStringGrid1->setMoney(2, r, row.amount);
        RzStringGrid1->setDateTime(3, r, row.date);
        RzStringGrid1->setCell(4, r, row.handler);
    }
}

void TPayoutForm::RzStringGrid1SelectCell(int, int row)
{
    // Grid row r maps to m_rows[r-1]; the title row 0 and rows past the list are ignored and the
    // previous selection stays.
    if (row >= 1 && row <= m_rows.size())
        m_selected = m_rows[row - 1].row;
}

void TPayoutForm::RzStringGrid1DblClick()
{
    if (!m_selected)
        return;
    std::optional<LoadedExpense> loaded;
    // The row is fetched again by id rather than read from the grid, which gives the form the
    // reason and remark the list does not show; a failed load or a missing row leaves the form
    // untouched.
    if (!guarded([&] { loaded = loadExpense(DM().POSADOConn, m_selected->id); }) || !loaded)
        return;
    m_selected = loaded->row;
    selectName(ComboBox1, loaded->handler);
    selectName(ComboBox2, loaded->instrument);
    Edit1->setText(loaded->amount.toPlainText());
    PayDate->setDateTime(loaded->date);
    Memo1->setPlainText(loaded->reason);
    Memo2->setPlainText(loaded->remark);
    // Switching to the entry tab does not touch the list, and the loaded row stays selected for
    // the next save.
    RzPageControl1->setCurrentIndex(EntryTab);
}

void TPayoutForm::SpeedButton3Click()
{
    if (!m_selected)
        return;
    bool deleted = false;
    if (!guarded([&] { deleted = deleteExpense(DM().POSADOConn, m_selected->id); }))
        return;
    // deleteExpense reports whether a row was removed, which picks the message; the list is
    // reloaded either way.
    messages().information(deleted ? deletedMessage() : nothingDeletedMessage());
    showPayouts();
}
