/*
 * Edits the header of one bill of a given kind (number, handler, date, partner or the bill being
 * returned, and remark), either a new bill or one loaded by the key in the editor target. The
 * constructor builds the layout, then FormShow fills the choice lists and, for an existing bill,
 * its entries. entries() turns combo rows back into keys through the lists loaded with them. On 确定
 * the header is checked and saved, the saved order becomes the current bill in the globals, and
 * the lines dialog opens modally before this dialog is accepted.
 */
#include "books/TBillForm.h"

#include "books/TBillListForm.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Books;

TBillForm::TBillForm(BillKind kind, EditorTarget target, QWidget *parent)
    : QDialog(parent), showModal([](QDialog &d) { d.exec(); }), m_kind(kind), m_type(typeOfKind(kind)),
      m_target(target)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    RzGroupBox1 = new QGroupBox;
    Label1 = new QLabel(QStringLiteral("单号："));
    Edit1 = new QLineEdit;
    ComboBox1 = new QComboBox;
    // The starting date is replaced in FormShow, by today for a new bill or by the loaded date; it
    // stays only when loading stops early.
    DateTimePicker1 = new QDateEdit(QDate(2003, 1, 1));
    DateTimePicker1->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    DateTimePicker1->setCalendarPopup(true);
    Label5 = new QLabel(billKindInfo(kind).partnerLabel);
    ComboBox2 = new QComboBox;
    Label7 = new QLabel(QStringLiteral("备注："));
    Memo1 = new QPlainTextEdit;
    // Each entry is at least 30 average characters wide.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, ComboBox1, ComboBox2})
        w->setMinimumWidth(fontMetrics().averageCharWidth() * 30);

    // A new return takes its number from the bill it returns: the list of
    // those bills stands where the number is typed otherwise.
    buildLayout(isNewBill() && isReturn(m_type));
    QHBoxLayout *buttons = okCloseButtons(SpeedButton1, SpeedButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TBillForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    FormShow();
}

void TBillForm::buildLayout(bool returnChosenFromList)
{
    auto *grid = new QGridLayout(RzGroupBox1);
    grid->addWidget(Label1, 0, 0);
    // For a new return, ComboBox2 stands in the number's place and lists returnable bills; Edit1
    // stays out of the layout and is hidden, and there is no partner row.
    grid->addWidget(returnChosenFromList ? static_cast<QWidget *>(ComboBox2) : Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("员工：")), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期：")), 2, 0);
    grid->addWidget(DateTimePicker1, 2, 1);
    if (returnChosenFromList) {
        Edit1->hide();
        Label5->hide();
        grid->addWidget(Label7, 3, 0, Qt::AlignTop);
        grid->addWidget(Memo1, 3, 1);
        Memo1->setFixedHeight(fontMetrics().lineSpacing() * 6);
    } else {
        grid->addWidget(Label5, 3, 0);
        grid->addWidget(ComboBox2, 3, 1);
        grid->addWidget(Label7, 4, 0, Qt::AlignTop);
        grid->addWidget(Memo1, 4, 1);
        Memo1->setFixedHeight(fontMetrics().lineSpacing() * 4);
    }
}

void TBillForm::FormShow()
{
    const BillKindInfo &info = billKindInfo(m_kind);
    Database &db = DM().POSADOConn;
    Edit1->setEnabled(true);
    // When the handlers cannot be read, nothing else is filled: the dialog shows empty entries.
    if (!guarded([&] { m_handlers = handlerChoices(db); }))
        return;
    for (const NamedKey &handler : m_handlers)
        ComboBox1->addItem(handler.name);
    // With no handlers nothing is chosen, so entries() leaves the handler key unset.
    ComboBox1->setCurrentIndex(m_handlers.isEmpty() ? -1 : 0);

    if (!isNewBill()) {
        RzGroupBox1->setTitle(info.editCaption);
        if (!guarded([&] { m_loaded = loadBill(db, m_target.id); }))
            return;
        // A bill deleted meanwhile, or not of this book, leaves the entries
        // empty, and 确定 asks for what is missing.
        if (m_loaded && m_loaded->type != m_type)
            m_loaded.reset();
        if (!m_loaded)
            return;
        // Partners are filled before the rows are chosen, so the rows indexOfKey returns match the
        // combo's items.
        fillPartners();
        Edit1->setText(m_loaded->serial);
        // The number of an existing bill cannot be changed.
        Edit1->setEnabled(false);
        Memo1->setPlainText(m_loaded->remark);
        DateTimePicker1->setDate(m_loaded->date.date());
        // A handler or partner deleted since is not offered: the first one
        // stays chosen.
        if (const int row = indexOfKey(m_handlers, m_loaded->handlerId); row >= 0)
            ComboBox1->setCurrentIndex(row);
        if (const int row = indexOfKey(m_partners, m_loaded->partnerId); row >= 0)
            ComboBox2->setCurrentIndex(row);
        return;
    }

    RzGroupBox1->setTitle(info.newCaption);
    DateTimePicker1->setDate(QDate::currentDate());
    // A new return lists the bills it may return; other new bills list partners.
    if (isReturn(m_type))
        fillReturnableBills();
    else
        fillPartners();
}

void TBillForm::fillPartners()
{
    // When the read fails, the list and the combo keep what they held before.
    if (!guarded([&] { m_partners = partnerChoices(DM().POSADOConn, m_type); }))
        return;
    ComboBox2->clear();
    for (const NamedKey &partner : m_partners)
        ComboBox2->addItem(partner.name);
    ComboBox2->setCurrentIndex(m_partners.isEmpty() ? -1 : 0);
}

void TBillForm::fillReturnableBills()
{
    if (!guarded([&] { m_returnable = returnableBills(DM().POSADOConn, m_type); }))
        return;
    ComboBox2->clear();
    for (const ReturnableBill &bill : m_returnable)
        ComboBox2->addItem(bill.serial);
    ComboBox2->setCurrentIndex(m_returnable.isEmpty() ? -1 : 0);
}

BillHeaderEntries TBillForm::entries() const
{
    BillHeaderEntries e;
    e.serial = Edit1->text();
    // A row of -1, or one beyond the loaded list, leaves the key unset for billHeaderProblem to
    // report.
    if (const int row = ComboBox1->currentIndex(); row >= 0 && row < m_handlers.size())
        e.handlerId = m_handlers[row].id;
    e.date = DateTimePicker1->date();
    const int row = ComboBox2->currentIndex();
    // Which list ComboBox2 shows decides the key it gives: the returned bill's for a new return,
    // the partner's otherwise.
    if (isNewBill() && isReturn(m_type)) {
        if (row >= 0 && row < m_returnable.size())
            e.returnedBillId = m_returnable[row].id;
    } else if (row >= 0 && row < m_partners.size()) {
        e.partnerId = m_partners[row].id;
    }
    e.remark = Memo1->toPlainText();
    return e;
}

void TBillForm::SpeedButton1Click()
{
    const BillHeaderEntries e = entries();
    // A bill gone since it was opened is checked as a new one would be: its
    // number entry is empty and open, and its partner list empty.
    if (const QString problem = billHeaderProblem(m_type, isNewBill() || !m_loaded, e); !problem.isEmpty()) {
        messages().information(problem);
        return;
    }
    // Should the check pass for a bill that is gone, nothing is saved and the dialog stays open.
    if (!isNewBill() && !m_loaded)
        return;
    SavedBill saved;
    Database &db = DM().POSADOConn;
    if (!guarded([&] { saved = isNewBill() ? saveNewBill(db, m_type, e) : saveEditedBill(db, *m_loaded, e); }))
        return;
    // A save that is refused carries its reason; the dialog stays open so the entries can be
    // corrected.
    if (!saved.saved()) {
        messages().information(saved.problem);
        return;
    }
    // The globals are set before the lines dialog opens, so they already name the saved order
    // while it runs.
    globals().currentBill = saved.order();
    globals().billKind = m_kind;

    // The header is done: the lines follow, and this dialog goes with them.
    hide();
    TBillListForm lines(saved.order(), m_kind, this);
    showModal(lines);
    // Accepted once the lines dialog closes, however it was closed.
    accept();
}
