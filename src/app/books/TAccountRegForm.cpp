/*
 * Shows the account books as a tree, one node per book with its bill numbers beneath, and a grid
 * that lists either a book's bills or one number's lines. A click on the tree or a search refills
 * the grid through showBills or showLines, which reset the view, the cached rows and the pick
 * together. A grid click then turns one cached row into a BookPick, which the edit and delete
 * tools act on. Bill dialogs open through showModal, and a deletion is counted, confirmed and then
 * marked.
 */
#include "books/TAccountRegForm.h"

#include "books/BookDeletion.h"
#include "books/BookTexts.h"
#include "books/LineGrid.h"
#include "books/TBillForm.h"
#include "data/DateTimePicker.h"
#include "data/GridReportPrint.h"
#include "data/ListWindowFrame.h"
#include "data/StringGrid.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Books;

namespace {

// Opening this side tab reloads the handler choices for the search.
constexpr int SearchTab = 1;
// Six widths: the empty fixed column, then number, handler, total, date and partner.
const QList<int> BillListWidths = {15, 100, 100, 100, 150, 150};

// Without many, only the plain question is asked; with it the counts follow, e.g. 3 bills and 12
// lines give the question plus "将删除 3 张帐单及其 12 条明细".
QString deletionQuestion(bool many, const DeletionCount &count)
{
    const QString question = QStringLiteral("你确定要删除");
    if (!many)
        return question;
    return question + QStringLiteral("\n将删除 %1 张帐单及其 %2 条明细").arg(count.bills).arg(count.lines);
}

} // namespace

// By default showModal runs the dialog's own event loop and blocks until it closes.
TAccountRegForm::TAccountRegForm(QWidget *parent) : QWidget(parent), showModal([](QDialog &d) { d.exec(); })
{
    setWindowTitle(QStringLiteral("帐簿明细"));

    ListWindowFrame frame(this, QStringLiteral("帐簿浏览"));
    RzPageControl1 = frame.sideTabs();
    RzTreeView1 = frame.tree();
    ToolBar1 = frame.toolBar();

    ComboBox3 = new QComboBox;
    // The items follow the order of searchBooks(), so ComboBox3Change and SpeedButton1Click turn
    // an item index back into a book with searchBooks().value(index).
    for (BillType book : searchBooks())
        ComboBox3->addItem(bookText(book));
    FromDate = makeDateTimePicker(searchFromStart());
    ToDate = makeDateTimePicker(QDateTime::currentDateTime());
    ComboBox1 = new QComboBox;
    ComboBox2 = new QComboBox;
    SpeedButton1 = new QPushButton(QStringLiteral("执行"));
    auto *searchBox = new QGroupBox(QStringLiteral("帐簿查看"));
    auto *searchForm = new QFormLayout(searchBox);
    searchForm->addRow(QStringLiteral("明细类型"), ComboBox3);
    searchForm->addRow(QStringLiteral("从"), FromDate);
    searchForm->addRow(QStringLiteral("到"), ToDate);
    searchForm->addRow(QStringLiteral("经手人"), ComboBox1);
    searchForm->addRow(QStringLiteral("帐单编号"), ComboBox2);
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(searchBox);
    searchLayout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    searchLayout->addStretch();
    frame.setSearchPage(searchPage);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("进货"));
    N2 = PopupMenu1->addAction(QStringLiteral("销售"));
    QMenu *returns = PopupMenu1->addMenu(QStringLiteral("退货"));
    // N3 is only the action that opens the returns sub-menu; it is connected to nothing.
    N3 = returns->menuAction();
    N4 = returns->addAction(QStringLiteral("客户退货"));
    N5 = returns->addAction(QStringLiteral("进货退货"));
    ToolButton1 = frame.addMenuTool(QStringLiteral("新增"), QStyle::SP_FileDialogNewFolder, PopupMenu1);
    const ListWindowFrame::RecordTools tools = frame.addRecordTools();
    ToolButton2 = tools.edit;
    ToolButton3 = tools.remove;
    ToolButton5 = tools.refresh;
    ToolButton6 = tools.print;
    frame.addSeparator();
    ToolButton10 = frame.addTool(ListWindowFrame::Tool::Close);

    RzStringGrid1 = new StringGrid;
    RzStringGrid1->setFixedColumn(true);
    frame.setList(RzStringGrid1);

    connect(RzTreeView1, &QTreeWidget::itemClicked, this, &TAccountRegForm::RzTreeView1Click);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TAccountRegForm::RzPageControl1Change);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TAccountRegForm::ComboBox3Change);
    connect(SpeedButton1, &QPushButton::clicked, this, &TAccountRegForm::SpeedButton1Click);
    connect(N1, &QAction::triggered, this, [this] { openBillForm(PurchaseKind, EditorTarget::newRecord()); });
    connect(N2, &QAction::triggered, this, [this] { openBillForm(SaleKind, EditorTarget::newRecord()); });
    connect(N4, &QAction::triggered, this, [this] { openBillForm(CustomerReturnKind, EditorTarget::newRecord()); });
    connect(N5, &QAction::triggered, this, [this] { openBillForm(PurchaseReturnKind, EditorTarget::newRecord()); });
    connect(ToolButton2, &QAction::triggered, this, &TAccountRegForm::ToolButton2Click);
    connect(ToolButton3, &QAction::triggered, this, &TAccountRegForm::ToolButton3Click);
    connect(ToolButton5, &QAction::triggered, this, &TAccountRegForm::reloadBooks);
    connect(ToolButton6, &QAction::triggered, this, &TAccountRegForm::ToolButton6Click);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &TAccountRegForm::RzStringGrid1SelectCell);
    connect(RzStringGrid1, &StringGrid::cellDoubleClicked, this, &TAccountRegForm::RzStringGrid1DblClick);

    reloadBooks();
}

void TAccountRegForm::reloadBooks()
{
    QList<BookNode> books;
    // When the read fails, the tree and grid keep what they showed before.
    if (!guarded([&] { books = loadBookTree(DM().POSADOConn); }))
        return;
    RzTreeView1->clear();
    const QIcon bookIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon billIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem *> nodes;
    for (const BookNode &book : books) {
        auto *bookNode = new QTreeWidgetItem({bookText(book.type)});
        bookNode->setIcon(0, bookIcon);
        // A book node stores the code of its type, which treePick decodes with typeOfCode; a bill
        // node stores the bill's key.
        bookNode->setData(0, Qt::UserRole, typeCode(book.type));
        QList<QTreeWidgetItem *> bills;
        bills.reserve(book.bills.size());
        for (const BillNode &bill : book.bills) {
            auto *billNode = new QTreeWidgetItem({bill.serial});
            billNode->setIcon(0, billIcon);
            billNode->setData(0, Qt::UserRole, bill.id);
            bills << billNode;
        }
        bookNode->addChildren(bills);
        nodes << bookNode;
    }
    RzTreeView1->addTopLevelItems(nodes);
    // Clearing the tree dropped its selection, so the grid goes back to the full bill list of the
    // purchase book.
    showBills(BillType::Purchase, std::nullopt);
}

QTreeWidgetItem *TAccountRegForm::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = RzTreeView1->selectedItems();
    // Only the first selected item counts.
    return selected.isEmpty() ? nullptr : selected.first();
}

std::optional<TreePick> TAccountRegForm::treePick() const
{
    const QTreeWidgetItem *node = selectedNode();
    if (!node)
        return std::nullopt;
    // The tree has two levels, so a bill node's parent is its book node, and a node without a
    // parent is a book.
    const QTreeWidgetItem *bookNode = node->parent() ? node->parent() : node;
    const std::optional<BillType> book = typeOfCode(bookNode->data(0, Qt::UserRole).toLongLong());
    // A stored code that typeOfCode does not recognise gives no pick at all.
    if (!book)
        return std::nullopt;
    TreePick pick{*book, std::nullopt};
    if (node != bookNode)
        pick.bill = BillNode{node->data(0, Qt::UserRole).toLongLong(), node->text(0)};
    return pick;
}

void TAccountRegForm::showBills(BillType book, const std::optional<BillSearch> &search)
{
    // The view, the cached rows and the pick are reset before the read, so a failed read never
    // leaves the pick pointing at rows that are gone.
    m_pick = BookPick::none();
    m_view = View::Bills;
    m_viewBook = book;
    m_bills.clear();
    m_lines.clear();
    // Titles are set before the read, so a failed read still leaves a titled, empty grid.
    resetGridColumns(*RzStringGrid1, BillListWidths, billListTitles(book));
    BillList list;
    if (!guarded([&] { list = listBills(DM().POSADOConn, book, search); }))
        return;
    m_bills = list.rows;
    const int n = int(list.rows.size());
    // Titles take row 0, bills rows 1..n and the total row n + 1; with 3 bills that is 5 rows and
    // the total in row 4.
    RzStringGrid1->setRowCount(n + 2);
    // An empty list gets no summary row and no total.
    if (n == 0) {
        RzStringGrid1->setSummaryRowCount(0);
        return;
    }
    RzStringGrid1->setSummaryRowCount(1);
    for (int r = 1; r <= n; ++r) {
        const BillListRow &row = list.rows[r - 1];
        RzStringGrid1->setCell(1, r, row.serial);
        RzStringGrid1->setCell(2, r, row.handler);
        RzStringGrid1->setMoney(3, r, row.total);
        RzStringGrid1->setDateTime(4, r, row.date);
        RzStringGrid1->setCell(5, r, row.partner);
    }
    RzStringGrid1->setCell(2, n + 1, billListTotalCaption());
    RzStringGrid1->setMoney(3, n + 1, list.total);
}

void TAccountRegForm::showLines(const QString &serial, BillType book)
{
    m_pick = BookPick::none();
    m_view = View::Lines;
    m_viewBook = book;
    m_bills.clear();
    m_lines.clear();
    LineList lines;
    // A failed read leaves the titled, empty grid.
    guarded([&] { lines = linesOfNumber(DM().POSADOConn, serial, book); });
    m_lines = lines.lines;
    // With Hidden, a number with no lines shows only the titles, without a subtotal row.
    showLineGrid(*RzStringGrid1, lines, book, LineProductText::Browser, EmptySubtotal::Hidden);
}

void TAccountRegForm::RzTreeView1Click()
{
    const std::optional<TreePick> node = treePick();
    if (!node)
        return;
    // A bill node shows that number's lines; a book node shows the book's whole bill list.
    if (node->bill)
        showLines(node->bill->serial, node->book);
    else
        showBills(node->book, std::nullopt);
}

void TAccountRegForm::RzStringGrid1SelectCell(int, int row)
{
    // As the clerks know it: a row picks only while a book or bill is
    // chosen in the tree.
    if (!selectedNode())
        return;
    m_pick = BookPick::none();
    // Grid row r maps to cached row r - 1; the title row 0 and the total row n + 1 fall outside
    // the range, so clicking them clears the pick.
    if (m_view == View::Bills && row >= 1 && row <= m_bills.size()) {
        const BillListRow &bill = m_bills[row - 1];
        m_pick = BookPick::bill(m_viewBook, bill.id, bill.serial);
    } else if (m_view == View::Lines && row >= 1 && row <= m_lines.size()) {
        m_pick = BookPick::line(m_viewBook, m_lines[row - 1]);
    }
}

void TAccountRegForm::RzStringGrid1DblClick()
{
    ToolButton2Click();
}

// The dialog lives on the stack for exactly as long as showModal runs.
void TAccountRegForm::openBillForm(BillKind kind, const EditorTarget &target)
{
    TBillForm dialog(kind, target, this);
    showModal(dialog);
}

void TAccountRegForm::ToolButton2Click()
{
    // When editTargetFor finds no bill behind the pick, nothing opens.
    if (const std::optional<BillEditTarget> target = editTargetFor(m_pick))
        openBillForm(target->kind, EditorTarget::record(target->billId));
}

void TAccountRegForm::ToolButton3Click()
{
    // deletionFor works out the scope of the deletion from the tree node and the grid pick; when
    // neither gives one, nothing happens.
    const std::optional<BookDeletion> deletion = deletionFor(treePick(), m_pick);
    if (!deletion)
        return;
    Database &db = DM().POSADOConn;
    DeletionCount count;
    // Counting before marking lets the question state how much will go before anything is changed.
    if (!guarded([&] { count = countToDelete(db, *deletion); }))
        return;
    const bool oneLine = deletion->scope == DeletionScope::Line;
    // Zero bills and zero lines means nothing is left to delete; for a single line this is told as
    // a record already gone.
    if (count.bills == 0 && count.lines == 0) {
        messages().information(oneLine ? QStringLiteral("没有删除任何记录：所选记录已不存在，可能已被其他用户删除")
                                       : QStringLiteral("没有删除任何记录"));
        return;
    }
    // A book, or a number with its returns, marks more than the row in view:
    // the question says how much.
    const bool many = deletion->scope == DeletionScope::Book || count.bills > 1;
    if (!messages().question(deletionQuestion(many, count)))
        return;
    DeletionCount marked;
    // The counts reported come from the marking itself, not from the earlier count.
    if (!guarded([&] { marked = markDeleted(db, *deletion); }))
        return;
    // A deletion of one row that succeeds shows no message; only a wider one reports its counts.
    if (marked.bills == 0 && marked.lines == 0)
        messages().information(QStringLiteral("没有删除任何记录"));
    else if (many)
        messages().information(
            QStringLiteral("数据删除成功\n共删除 %1 张帐单及其 %2 条明细").arg(marked.bills).arg(marked.lines));
}

void TAccountRegForm::ToolButton6Click()
{
    const std::optional<TreePick> node = treePick();
    if (!node)
        return;
    // The first column is the empty fixed one: the cells start at column 1.
    if (node->bill)
        showGridReport(this, *RzStringGrid1, reportTemplate(ReportId::BillLines), gridCells(*RzStringGrid1, 7, 1));
    else
        showGridReport(this, *RzStringGrid1, reportTemplate(ReportId::BookBills), gridCells(*RzStringGrid1, 5, 1));
}

void TAccountRegForm::RzPageControl1Change(int index)
{
    if (index == SearchTab) {
        // The handler list is rebuilt each time the search tab opens; item 0 is the "any" choice,
        // so item r is m_searchHandlers[r - 1].
        ComboBox1->clear();
        ComboBox1->addItem(anyChoiceText());
        m_searchHandlers.clear();
        guarded([&] { m_searchHandlers = handlerChoices(DM().POSADOConn); });
        for (const NamedKey &handler : m_searchHandlers)
            ComboBox1->addItem(handler.name);
        ComboBox1->setCurrentIndex(0);
    }
    // Any change of tab resets the end of the search range to now.
    ToDate->setDateTime(QDateTime::currentDateTime());
}

void TAccountRegForm::ComboBox3Change()
{
    // An index outside searchBooks(), such as -1 for an empty box, falls back to the purchase
    // book.
    const BillType book = searchBooks().value(ComboBox3->currentIndex(), BillType::Purchase);
    QStringList numbers;
    guarded([&] { numbers = billNumbersOfType(DM().POSADOConn, book); });
    ComboBox2->clear();
    // Item 0 is the "any" choice, and the numbers of the chosen book follow it.
    ComboBox2->addItem(anyChoiceText());
    ComboBox2->addItems(numbers);
    ComboBox2->setCurrentIndex(0);
}

void TAccountRegForm::SpeedButton1Click()
{
    BillSearch search;
    search.from = FromDate->dateTime();
    search.to = ToDate->dateTime();
    // Item 0 ("any") and items past the loaded handlers leave the search without a handler filter.
    if (const int row = ComboBox1->currentIndex(); row > 0 && row <= m_searchHandlers.size())
        search.handlerId = m_searchHandlers[row - 1].id;
    // A number is matched by its text; item 0 searches every number.
    if (ComboBox2->currentIndex() > 0)
        search.serial = ComboBox2->currentText();
    showBills(searchBooks().value(ComboBox3->currentIndex(), BillType::Purchase), search);
}
