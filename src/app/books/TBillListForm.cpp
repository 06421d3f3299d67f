/*
 * Edits the lines of one saved bill. The constructor builds the header strip, the entry group, the
 * buttons and a vertical splitter holding two grids, then fills the labels from the order and
 * loads the product chooser and the lines. Selecting a cell records a pick (m_pick) from
 * m_mainLines or m_returnLines. Clicking a cell copies the picked line into the chooser and the
 * three edits. 确定 checks the entry and saves it through saveLine, 删除 deletes through
 * deleteBillLine, and after either one both grids are read again.
 */
#include "books/TBillListForm.h"

#include "books/BookTexts.h"
#include "books/LineEntry.h"
#include "books/LineGrid.h"
#include "books/ProductChooserBox.h"
#include "data/NumberEntry.h"
#include "data/StringGrid.h"
#include "masterdata/Catalogue.h"
#include "shell/Guard.h"
#include "shell/TAboutForm.h"
#include "shell/TDM.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Books;

namespace {

// Both grids are built the same way, so line grids share their fixed-column setting.
StringGrid *makeLineGrid()
{
    auto *grid = new StringGrid;
    grid->setFixedColumn(true);
    return grid;
}

} // namespace

// m_billId is order.id read as a number. A non-numeric id gives 0, and with 0 SpeedButton1Click
// checks the entry but never saves.
TBillListForm::TBillListForm(const TOrder &order, BillKind kind, QWidget *parent)
    : QDialog(parent), m_order(order), m_type(typeOfKind(kind)), m_billId(order.id.toLongLong())
{
    Label2 = new QLabel;
    Label4 = new QLabel;
    Label6 = new QLabel;
    auto *strip = new QHBoxLayout;
    // Each pair adds a caption, then its value label, then a 24-pixel gap. The stretch after the
    // loop pushes all three pairs to the left.
    for (const auto &[caption, value] : {std::pair{QStringLiteral("单号："), Label2},
                                          std::pair{QStringLiteral("员工："), Label4},
                                          std::pair{QStringLiteral("日期："), Label6}}) {
        strip->addWidget(new QLabel(caption));
        strip->addWidget(value);
        strip->addSpacing(24);
    }
    strip->addStretch();

    ComboBoxEx1 = new ProductChooserBox;
    ComboBoxEx1->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    Edit1 = new QLineEdit;
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    guardNumberEntry(Edit1, NumberEntryKind::Decimal);
    guardNumberEntry(Edit2, NumberEntryKind::Whole);
    guardNumberEntry(Edit3, NumberEntryKind::Decimal);
    auto *entries = new QGroupBox(QStringLiteral("帐单明细"));
    auto *form = new QGridLayout(entries);
    form->addWidget(new QLabel(QStringLiteral("产品名称：")), 0, 0);
    form->addWidget(ComboBoxEx1, 0, 1, 1, 5);
    // Captions land in columns 0, 2 and 4 and edits in 1, 3 and 5. That is why the stretches below
    // go on the odd columns and the chooser spans columns 1 to 5.
    int column = 0;
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("价格："), Edit1},
                                         std::pair{QStringLiteral("数量："), Edit2},
                                         std::pair{QStringLiteral("折扣："), Edit3}}) {
        form->addWidget(new QLabel(caption), 1, column++);
        form->addWidget(edit, 1, column++);
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);

    SpeedButton1 = new QPushButton(QStringLiteral("确定"));
    // Only 确定 is the default button; the others lose auto-default, so Enter in an edit saves the
    // entry rather than deleting or closing.
    SpeedButton1->setDefault(true);
    SpeedButton3 = new QPushButton(QStringLiteral("删除"));
    SpeedButton3->setAutoDefault(false);
    SpeedButton2 = new QPushButton(QStringLiteral("关闭"));
    SpeedButton2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton2);

    // The returns grid goes into the splitter first, so it sits above the grid of main lines.
    RzStringGrid2 = makeLineGrid();
    RzStringGrid1 = makeLineGrid();
    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->addWidget(RzStringGrid2);
    Splitter1->addWidget(RzStringGrid1);
    Splitter1->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(entries);
    layout->addLayout(buttons);
    layout->addWidget(Splitter1, 1);
    resize(820, 560);

    connect(SpeedButton1, &QPushButton::clicked, this, &TBillListForm::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TBillListForm::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &TBillListForm::RzStringGrid1SelectCell);
    connect(RzStringGrid2, &StringGrid::cellSelected, this, &TBillListForm::RzStringGrid2SelectCell);
    connect(RzStringGrid1, &StringGrid::cellClicked, this, &TBillListForm::RzStringGrid1Click);
    connect(RzStringGrid2, &StringGrid::cellClicked, this, &TBillListForm::RzStringGrid2Click);

    // FormShow
    setWindowTitle(TAboutForm::makerAddress());
    Label2->setText(m_order.serial);
    Label4->setText(m_order.handler);
    Label6->setText(QLocale().toString(m_order.date.date(), QLocale::ShortFormat));
    loadProductChooser();
    // The returns grid is hidden for other bill types, so the splitter then shows only the main
    // lines.
    RzStringGrid2->setVisible(isReturn(m_type));
    showMainLines();
    if (isReturn(m_type)) {
        showReturnLines();
        // An initial split of 200 to 300 pixels between returns and main lines; it is set only
        // when both grids show.
        Splitter1->setSizes({200, 300});
    }
}

void TBillListForm::loadProductChooser()
{
    QList<Catalogue::ProductChoice> choices;
    guarded([&] { choices = Catalogue::productChoices(DM().POSADOConn); });
    ComboBoxEx1->setChoices(choices);
}

void TBillListForm::showMainLines()
{
    // Cleared first, so a read that fails inside guarded leaves an empty grid rather than the
    // previous lines.
    m_mainLines = {};
    // The lines come by the bill's serial under returnedType(m_type), not m_type itself.
    guarded([&] { m_mainLines = linesOfNumber(DM().POSADOConn, m_order.serial, returnedType(m_type)); });
    showLineGrid(*RzStringGrid1, m_mainLines, m_type, LineProductText::Entry, EmptySubtotal::Shown);
}

void TBillListForm::showReturnLines()
{
    // For a non-return type the returns list is never read and stays empty.
    if (!isReturn(m_type))
        return;
    m_returnLines = {};
    guarded([&] { m_returnLines = linesOfNumber(DM().POSADOConn, m_order.serial, m_type); });
    showLineGrid(*RzStringGrid2, m_returnLines, m_type, LineProductText::Entry, EmptySubtotal::Shown);
}

void TBillListForm::pickRow(LineGrid grid, const LineList &lines, int row)
{
    // Grid row 0 is the header, so row k maps to lines[k - 1]: row 3 picks lines[2]. The header
    // row or a row past the end clears the pick.
    if (row >= 1 && row <= lines.lines.size())
        m_pick = LinePick{grid, lines.lines[row - 1], false};
    else
        m_pick = LinePick{};
}

void TBillListForm::RzStringGrid1SelectCell(int, int row)
{
    pickRow(LineGrid::Main, m_mainLines, row);
}

void TBillListForm::RzStringGrid2SelectCell(int, int row)
{
    pickRow(LineGrid::Returns, m_returnLines, row);
}

void TBillListForm::RzStringGrid1Click()
{
    takePickedLine();
}

void TBillListForm::RzStringGrid2Click()
{
    takePickedLine();
}

void TBillListForm::takePickedLine()
{
    // Nothing is copied until a cell is selected again after a save, because SpeedButton1Click
    // sets the grid to None.
    if (!m_pick.line || m_pick.grid == LineGrid::None)
        return;
    // A specification the catalogue no longer offers leaves the chooser
    // empty, so that 确定 asks for a product rather than write another one.
    ComboBoxEx1->selectSpec(m_pick.line->specId);
    const LineEntry entry = entryOfLine(*m_pick.line);
    Edit1->setText(entry.price);
    Edit2->setText(entry.quantity);
    Edit3->setText(entry.agio);
}

void TBillListForm::SpeedButton1Click()
{
    // The entry is checked before m_billId, so a bad entry is reported even on a bill that cannot
    // be saved.
    const LineCheck check = checkLineEntry({ComboBoxEx1->chosenSpecId(), Edit1->text(), Edit2->text(), Edit3->text()});
    if (!check.problem.isEmpty()) {
        messages().information(check.problem);
        return;
    }
    if (m_billId == 0)
        return;
    // lineToChange works out from the type and the pick which stored row, if any, the entry
    // replaces. saveLine receives that optional with the checked values.
    const std::optional<LoadedRow> changed = lineToChange(m_type, m_pick);
    SavedLine saved;
    // A failed write or a refused save returns early and keeps the entries, so the user can
    // correct and retry.
    if (!guarded([&] { saved = saveLine(DM().POSADOConn, m_billId, changed, check.values); }))
        return;
    if (!saved.saved()) {
        messages().information(saved.problem);
        return;
    }
    // The picked line stays picked with the version just written, so that
    // a later 删除 of it is not taken for another client's change.
    if (changed && m_pick.line)
        m_pick.line->row = saved.row;
    // The chooser keeps its product, so several lines of one product can be entered in a row.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    showMainLines();
    showReturnLines();
    // The picked line is kept but no longer copied on click. A new selection through pickRow sets
    // the grid again.
    m_pick.grid = LineGrid::None;
}

void TBillListForm::SpeedButton3Click()
{
    // lineToDelete decides from the type and the pick whether a deletion is allowed. A problem
    // text is shown; no problem and no line returns silently.
    const LineDeletion deletion = lineToDelete(m_type, m_pick);
    if (!deletion.problem.isEmpty()) {
        messages().information(deletion.problem);
        return;
    }
    if (!deletion.line)
        return;
    if (!guarded([&] { deleteBillLine(DM().POSADOConn, *deletion.line); }))
        return;
    // The flag stays in m_pick, which lineToDelete and lineToChange both receive on later clicks.
    m_pick.deletedHere = true;
    showMainLines();
    showReturnLines();
}
