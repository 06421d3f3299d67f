/*
 * Builds a three-tab dialog for messages, an address book and memos, and connects each button and
 * grid to a handler. The handlers call the Admin functions on DM().POSADOConn inside guarded(),
 * for the user in globals().currentUserId. Each list appears in a StringGrid whose row 0 holds the
 * titles and whose data starts at row 1. A parallel id list (m_messageIds, m_addressIds,
 * m_memoIds) keeps entry r for grid row r + 1. Selecting a row stores the key that the delete,
 * save and mark-read handlers use; m_address and m_memo hold the loaded row.
 */
#include "admin/TPDAForm.h"

#include "admin/AddressBook.h"
#include "admin/DayPicker.h"
#include "admin/Memos.h"
#include "data/CellTable.h"
#include "data/Globals.h"
#include "data/StringGrid.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The date the memo picker starts at.
const QDateTime MemoPickerStart(QDate(2003, 11, 17), QTime(0, 0));

// Sets the column count and widths and writes the titles into row 0, the row each show function
// keeps above its data.
void setHeader(StringGrid *grid, const QStringList &titles, const QList<int> &widths)
{
    grid->setColCount(int(titles.size()));
    grid->setColWidths(widths);
    for (int c = 0; c < titles.size(); ++c)
        grid->setCell(c, 0, titles[c]);
}

// Formats a plain date with the same dateTimeCellText used for times, taking midnight as its time
// of day.
QString dateText(const QDate &date)
{
    return dateTimeCellText(QDateTime(date, QTime(0, 0)));
}

// A grid and its 删除 under it.
QWidget *gridWithDelete(StringGrid *grid, QPushButton *remove)
{
    // The stretch before the button pushes it to the right edge under the grid; the page takes
    // both widgets through its layout.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(remove);
    layout->addLayout(row);
    return page;
}

} // namespace

// Each build function creates and connects its page's widgets before its tab is added.
TPDAForm::TPDAForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PDAForm"));
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    RzPageControl1 = new QTabWidget;
    RzPageControl1->addTab(buildMessagesPage(), QStringLiteral("系统信息"));
    RzPageControl1->addTab(buildAddressPage(), QStringLiteral("通讯录"));
    RzPageControl1->addTab(buildMemoPage(), QStringLiteral("备忘录"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    resize(760, 460);
    // FormShow runs last, once every grid and list exists, to fill them.
    FormShow();
}

QWidget *TPDAForm::buildMessagesPage()
{
    CheckListBox1 = new QListWidget;
    MTitle = new QLineEdit;
    MMemo = new QPlainTextEdit;
    SpeedButton2 = new QPushButton(QStringLiteral("发送"));
    auto *users = new QGroupBox(QStringLiteral("接收用户列表"));
    (new QVBoxLayout(users))->addWidget(CheckListBox1);
    auto *message = new QGroupBox(QStringLiteral("新信息"));
    auto *form = new QFormLayout(message);
    form->addRow(QStringLiteral("标题："), MTitle);
    form->addRow(QStringLiteral("内容："), MMemo);
    form->addRow(QString(), SpeedButton2);
    auto *sendPage = new QWidget;
    auto *sendLayout = new QHBoxLayout(sendPage);
    sendLayout->addWidget(users, 1);
    sendLayout->addWidget(message, 2);

    Received = new QRadioButton(QStringLiteral("已接收"));
    Sent = new QRadioButton(QStringLiteral("已发送"));
    // Received starts checked, so box() gives the received box until 已发送 is clicked.
    Received->setChecked(true);
    SpeedButton1 = new QPushButton(QStringLiteral("删除"));
    RzStringGrid1 = new StringGrid;
    auto *radio = new QGroupBox;
    auto *radioLayout = new QHBoxLayout(radio);
    radioLayout->addWidget(Received);
    radioLayout->addWidget(Sent);
    radioLayout->addStretch();
    radioLayout->addWidget(SpeedButton1);
    auto *browsePage = new QWidget;
    auto *browseLayout = new QVBoxLayout(browsePage);
    browseLayout->addWidget(radio);
    browseLayout->addWidget(RzStringGrid1);

    RzPageControl2 = new QTabWidget;
    // The inner tabs run down the left side: one for writing a message, one for browsing.
    RzPageControl2->setTabPosition(QTabWidget::West);
    RzPageControl2->addTab(sendPage, QStringLiteral("发送新消息"));
    RzPageControl2->addTab(browsePage, QStringLiteral("浏览信息"));

    connect(SpeedButton2, &QPushButton::clicked, this, &TPDAForm::SpeedButton2Click);
    // Clicking either box button or switching the inner tab reloads the grid with that box's
    // messages.
    connect(Received, &QRadioButton::clicked, this, &TPDAForm::showMessages);
    connect(Sent, &QRadioButton::clicked, this, &TPDAForm::showMessages);
    connect(RzPageControl2, &QTabWidget::currentChanged, this, &TPDAForm::showMessages);
    connect(RzStringGrid1, &StringGrid::cellSelected, this, &TPDAForm::RzStringGrid1SelectCell);
    connect(RzStringGrid1, &StringGrid::cellDoubleClicked, this, &TPDAForm::RzStringGrid1DblClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TPDAForm::SpeedButton1Click);
    // The inner tab control itself becomes the 系统信息 page.
    return RzPageControl2;
}

QWidget *TPDAForm::buildAddressPage()
{
    RzStringGrid2 = new StringGrid;
    SpeedButton5 = new QPushButton(QStringLiteral("删除"));
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    Edit4 = new QLineEdit;
    Edit5 = new QLineEdit;
    Memo3 = new QPlainTextEdit;
    SpeedButton4 = new QPushButton(QStringLiteral("确定"));
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("姓名："), Edit2);
    form->addRow(QStringLiteral("电话："), Edit3);
    form->addRow(QStringLiteral("手机："), Edit4);
    form->addRow(QStringLiteral("电子邮件："), Edit5);
    form->addRow(QStringLiteral("说明："), Memo3);
    form->addRow(QString(), SpeedButton4);
    auto *splitter = new QSplitter;
    splitter->addWidget(gridWithDelete(RzStringGrid2, SpeedButton5));
    splitter->addWidget(panel);
    // Only the grid side grows when the dialog is widened.
    splitter->setStretchFactor(0, 1);

    connect(RzStringGrid2, &StringGrid::cellSelected, this, &TPDAForm::RzStringGrid2SelectCell);
    connect(SpeedButton4, &QPushButton::clicked, this, &TPDAForm::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TPDAForm::SpeedButton5Click);
    return splitter;
}

QWidget *TPDAForm::buildMemoPage()
{
    RzStringGrid3 = new StringGrid;
    SpeedButton6 = new QPushButton(QStringLiteral("删除"));
    // The picker starts at MemoPickerStart; selecting a memo later replaces both its day and its
    // time of day.
    DateTimePicker1 = new DayPicker(MemoPickerStart);
    Memo2 = new QPlainTextEdit;
    SpeedButton3 = new QPushButton(QStringLiteral("确定"));
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("备忘时间："), DateTimePicker1);
    form->addRow(QStringLiteral("备忘事情："), Memo2);
    form->addRow(QString(), SpeedButton3);
    auto *splitter = new QSplitter;
    splitter->addWidget(gridWithDelete(RzStringGrid3, SpeedButton6));
    splitter->addWidget(panel);
    splitter->setStretchFactor(0, 1);

    connect(RzStringGrid3, &StringGrid::cellSelected, this, &TPDAForm::RzStringGrid3SelectCell);
    connect(SpeedButton3, &QPushButton::clicked, this, &TPDAForm::SpeedButton3Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TPDAForm::SpeedButton6Click);
    return splitter;
}

// The current user's key as a number; text that is not a number gives 0.
qint64 TPDAForm::userId() const
{
    return globals().currentUserId.toLongLong();
}

void TPDAForm::FormShow()
{
    QList<Admin::Recipient> list;
    // When the read fails the recipient list stays empty, but the three grids are still filled.
    if (guarded([&] { list = Admin::recipients(DM().POSADOConn); }))
        for (const Admin::Recipient &r : list) {
            auto *item = new QListWidgetItem(r.name, CheckListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // Each entry is checkable and carries the employee's key, so checkRecipient and
            // SpeedButton2Click match employees by key, not by name.
            item->setData(Qt::UserRole, r.id);
        }
    showMessages();
    showAddresses();
    showMemos();
}

// Checks the first entry whose key equals employeeId and reports whether one was found; on false
// no check changes.
bool TPDAForm::checkRecipient(qint64 employeeId)
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->data(Qt::UserRole).toLongLong() == employeeId) {
            CheckListBox1->item(i)->setCheckState(Qt::Checked);
            return true;
        }
    return false;
}

Admin::MessageBox TPDAForm::box() const
{
    return Sent->isChecked() ? Admin::MessageBox::Sent : Admin::MessageBox::Received;
}

void TPDAForm::SpeedButton2Click()
{
    QList<qint64> to;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            to << CheckListBox1->item(i)->data(Qt::UserRole).toLongLong();
    // NoTitle is only a starting value: when the guarded send fails, the handler returns before
    // the switch reads it.
    Admin::SendOutcome outcome = Admin::SendOutcome::NoTitle;
    if (!guarded([&] {
            outcome = Admin::sendMessage(DM().POSADOConn, userId(), to, MTitle->text(), MMemo->toPlainText(),
                                         QDate::currentDate());
        }))
        return;
    // Which check failed comes back from sendMessage as its outcome; the fields are cleared only
    // when the message was sent.
    switch (outcome) {
    case Admin::SendOutcome::NoTitle:
        messages().information(QStringLiteral("请输入信息标题"));
        return;
    case Admin::SendOutcome::NoRecipient:
        messages().information(QStringLiteral("请指定具体的接收用户"));
        return;
    case Admin::SendOutcome::Sent:
        MTitle->clear();
        MMemo->clear();
        messages().information(QStringLiteral("消息发送成功"));
        return;
    }
}

void TPDAForm::showMessages()
{
    // Clearing the ids and the selected key first means no key from the former grid can still be
    // deleted or marked read.
    clearGrid(RzStringGrid1);
    m_messageIds.clear();
    m_messageKey = 0;
    const bool received = box() == Admin::MessageBox::Received;
    // The second column names the sender for received messages and the receiver for sent ones.
    setHeader(RzStringGrid1,
              {QStringLiteral("编号"), received ? QStringLiteral("发送人") : QStringLiteral("接受人"),
               QStringLiteral("发送时间"), QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("状态")},
              {30, 100, 100, 120, 225, 30});
    QList<Admin::MessageRow> rows;
    // On failure or with no rows, the grid keeps only its title row.
    if (!guarded([&] { rows = Admin::listMessages(DM().POSADOConn, userId(), box()); }) || rows.isEmpty())
        return;
    // One row per message plus the title row: 3 messages give 4 rows.
    RzStringGrid1->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const Admin::MessageRow &m = rows[r];
        RzStringGrid1->setCell(0, r + 1, QString::number(m.id));
        RzStringGrid1->setCell(1, r + 1, m.person);
        RzStringGrid1->setCell(2, r + 1, dateText(m.sent));
        RzStringGrid1->setCell(3, r + 1, m.title);
        RzStringGrid1->setCell(4, r + 1, m.content);
        RzStringGrid1->setCell(5, r + 1, m.read ? QStringLiteral("已读") : QStringLiteral("未读"));
        m_messageIds << m.id;
    }
}

void TPDAForm::RzStringGrid1SelectCell(int, int row)
{
    // Grid row 1 maps to m_messageIds[0]. The title row, or a row past the list, gives 0 through
    // value's default, which the handlers take as no selection.
    m_messageKey = m_messageIds.value(row - 1, 0);
}

void TPDAForm::RzStringGrid1DblClick()
{
    // Only received messages are marked read; a double click in the sent box does nothing.
    if (m_messageKey == 0 || box() != Admin::MessageBox::Received)
        return;
    // Reloading shows the new 已读 state and drops the selected key.
    if (guarded([&] { Admin::markRead(DM().POSADOConn, userId(), m_messageKey); }))
        showMessages();
}

void TPDAForm::SpeedButton1Click()
{
    // With no row selected since the last reload, the key is 0 and nothing is deleted.
    if (m_messageKey == 0)
        return;
    if (guarded([&] { Admin::deleteMessage(DM().POSADOConn, m_messageKey); }))
        showMessages();
}

void TPDAForm::showAddresses()
{
    clearGrid(RzStringGrid2);
    m_addressIds.clear();
    setHeader(RzStringGrid2, {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("手机")},
              {30, 120, 130, 140});
    QList<Admin::ListedAddress> rows;
    if (!guarded([&] { rows = Admin::listAddresses(DM().POSADOConn, userId()); }) || rows.isEmpty())
        return;
    RzStringGrid2->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        RzStringGrid2->setCell(0, r + 1, QString::number(rows[r].id));
        RzStringGrid2->setCell(1, r + 1, rows[r].entry.name);
        RzStringGrid2->setCell(2, r + 1, rows[r].entry.phone);
        RzStringGrid2->setCell(3, r + 1, rows[r].entry.mobile);
        m_addressIds << rows[r].id;
    }
}

void TPDAForm::RzStringGrid2SelectCell(int, int row)
{
    // Same mapping as the message grid: the title row gives 0, and no load is attempted.
    const qint64 id = m_addressIds.value(row - 1, 0);
    if (id == 0)
        return;
    std::optional<Admin::LoadedAddress> loaded;
    // A failed load returns before the reset, so the previous row stays selected.
    if (!guarded([&] { loaded = Admin::loadAddress(DM().POSADOConn, userId(), id); }))
        return;
    // A row gone meanwhile leaves the entries as they are and saves as new.
    m_address.reset();
    if (!loaded)
        return;
    // m_address keeps the loaded row, which the save and delete handlers pass on.
    m_address = loaded->row;
    Edit2->setText(loaded->entry.name);
    Edit3->setText(loaded->entry.phone);
    Edit4->setText(loaded->entry.mobile);
    Edit5->setText(loaded->entry.email);
    Memo3->setPlainText(loaded->entry.remark);
}

void TPDAForm::clearAddressFields()
{
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    Memo3->clear();
}

void TPDAForm::SpeedButton4Click()
{
    // The name is the only entry required; the others may be empty.
    if (Edit2->text().isEmpty()) {
        messages().information(QStringLiteral("请输入用户名称"));
        return;
    }
    const Admin::AddressEntry entry{Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Memo3->toPlainText()};
    // saveAddress gets m_address: the loaded row if one was selected, empty otherwise.
    if (!guarded([&] { Admin::saveAddress(DM().POSADOConn, userId(), m_address, entry); }))
        return;
    // Clearing the fields and the kept row means the next 确定 without a selection passes no row.
    clearAddressFields();
    m_address.reset();
    messages().information(QStringLiteral("记录保存成功"));
    showAddresses();
}

void TPDAForm::SpeedButton5Click()
{
    // A loaded row is needed; a selection whose row was gone left m_address empty, so the button
    // does nothing.
    if (!m_address)
        return;
    if (!guarded([&] { Admin::deleteAddress(DM().POSADOConn, userId(), m_address->id); }))
        return;
    m_address.reset();
    // The grid is reloaded before the fields are cleared; both happen only after a successful
    // delete.
    showAddresses();
    clearAddressFields();
}

void TPDAForm::showMemos()
{
    clearGrid(RzStringGrid3);
    m_memoIds.clear();
    setHeader(RzStringGrid3, {QStringLiteral("编号"), QStringLiteral("时间"), QStringLiteral("备忘事情")}, {30, 120, 130});
    QList<Admin::ListedMemo> rows;
    if (!guarded([&] { rows = Admin::listMemos(DM().POSADOConn, userId()); }) || rows.isEmpty())
        return;
    RzStringGrid3->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        RzStringGrid3->setCell(0, r + 1, QString::number(rows[r].id));
        RzStringGrid3->setCell(1, r + 1, dateTimeCellText(rows[r].memo.at));
        RzStringGrid3->setCell(2, r + 1, rows[r].memo.remark);
        m_memoIds << rows[r].id;
    }
}

void TPDAForm::RzStringGrid3SelectCell(int, int row)
{
    // Grid row r maps to m_memoIds[r - 1]; the title row gives 0 and nothing loads.
    const qint64 id = m_memoIds.value(row - 1, 0);
    if (id == 0)
        return;
    std::optional<Admin::LoadedMemo> loaded;
    if (!guarded([&] { loaded = Admin::loadMemo(DM().POSADOConn, userId(), id); }))
        return;
    // As with addresses, a memo row gone meanwhile leaves the picker and text as they are, with no
    // row kept.
    m_memo.reset();
    if (!loaded)
        return;
    m_memo = loaded->row;
    DateTimePicker1->setValue(loaded->memo.at);
    Memo2->setPlainText(loaded->memo.remark);
}

void TPDAForm::SpeedButton3Click()
{
    // The memo takes the picker's day together with its kept time of day, as DayPicker::value()
    // joins them.
    const Admin::Memo memo{DateTimePicker1->value(), Memo2->toPlainText()};
    if (!guarded([&] { Admin::saveMemo(DM().POSADOConn, userId(), m_memo, memo); }))
        return;
    m_memo.reset();
    // Only the memo text is cleared; the picker keeps its day and time for the next memo.
    Memo2->clear();
    messages().information(QStringLiteral("记录保存成功"));
    showMemos();
}

void TPDAForm::SpeedButton6Click()
{
    // Without a loaded memo there is no key to delete, so the click is ignored.
    if (!m_memo)
        return;
    if (!guarded([&] { Admin::deleteMemo(DM().POSADOConn, userId(), m_memo->id); }))
        return;
    // The kept row is dropped before reloading, so a second click on 删除 does nothing.
    m_memo.reset();
    showMemos();
    Memo2->clear();
}
