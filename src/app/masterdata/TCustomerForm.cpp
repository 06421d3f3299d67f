/*
 * Runs a dialog that adds or edits a customer. The constructor builds the edits, the place list
 * and two choice groups, lays them out as label and field pairs, two pairs per row, and then calls
 * FormShow. When the target is an edit, FormShow loads the record into the fields and keeps its
 * row in m_loaded; it then fills the place list in either case. The save button builds a
 * CustomerRecord from the fields, checks it with customerSaveProblem, saves it with m_loaded, and
 * then clears m_loaded. Each database call runs inside guarded(), and the method stops when it
 * returns false.
 */
#include "masterdata/TCustomerForm.h"

#include "data/ColumnEntry.h"
#include "masterdata/ChoiceGroup.h"
#include "masterdata/PersonRecords.h"
#include "masterdata/Personnel.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCustomerForm::TCustomerForm(EditorTarget target, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    // The edits are created without a parent; adding them to the grid below reparents them.
    for (QLineEdit **edit : {&Edit1, &Edit7, &Edit3, &Edit8, &Edit5, &Edit4, &Edit9, &Edit6, &Edit10, &Edit11})
        *edit = new QLineEdit;
    limitToColumn(Edit1, "Customers", "C_NAME");
    limitToColumn(Edit7, "Customers", "C_PRINCIPAL");
    limitToColumn(Edit3, "Customers", "C_PHONE");
    limitToColumn(Edit8, "Customers", "C_HANDLESET");
    limitToColumn(Edit5, "Customers", "C_EMAIL");
    limitToColumn(Edit4, "Customers", "C_ADDR");
    limitToColumn(Edit9, "Customers", "C_POSTALCODE");
    limitToColumn(Edit6, "Customers", "C_IN_PRINCIPAL");
    limitToColumn(Edit10, "Customers", "C_OUT_PRINCIPAL");
    limitToColumn(Edit11, "Customers", "C_TRADE_PRINCIPAL");
    // Wide enough for an address or an e-mail address without scrolling.
    for (QLineEdit *edit : {Edit1, Edit4, Edit5})
        edit->setMinimumWidth(fontMetrics().averageCharWidth() * 34);
    ComboBox1 = new QComboBox;
    // Until the places are loaded the list holds two empty items.
    ComboBox1->addItems({QString(), QString()});
    RadioGroup1 = new ChoiceGroup(QStringLiteral("需要铺货"), {QStringLiteral("是"), QStringLiteral("否")});
    RadioGroup2 = new ChoiceGroup(QStringLiteral("习惯结帐方式"),
                                  {QStringLiteral("现结"), QStringLiteral("批结"), QStringLiteral("月结")});
    // These are the defaults for a new customer. An edited customer's stored text replaces them,
    // unless no button has that text, in which case the default stays.
    RadioGroup1->selectText(QStringLiteral("否"));
    RadioGroup2->selectText(QStringLiteral("现结"));

    GroupBox1 = new QGroupBox(QStringLiteral("客户信息"));
    auto *grid = new QGridLayout(GroupBox1);
    const std::pair<QString, QWidget *> fields[] = {
        {QStringLiteral("客户名称："), Edit1},   {QStringLiteral("地点："), ComboBox1},
        {QStringLiteral("负责人："), Edit7},     {QStringLiteral("办公室电话："), Edit3},
        {QStringLiteral("手机："), Edit8},       {QStringLiteral("电子邮件："), Edit5},
        {QStringLiteral("客户地址："), Edit4},   {QStringLiteral("邮政编码："), Edit9},
        {QStringLiteral("负责进货人："), Edit6}, {QStringLiteral("负责收货人："), Edit10},
        {QStringLiteral("业务负责人："), Edit11},
    };
    // Pair i goes to row i/2, with its label in column 0 or 2 and its field in column 1 or 3. The
    // sixth pair (i=5, e-mail) lands in row 2, columns 2 and 3. The 11 pairs fill rows 0..5, and
    // the choices go to row (11+1)/2 = 6 across all four columns.
    int i = 0;
    for (const auto &[label, widget] : fields) {
        grid->addWidget(new QLabel(label), i / 2, (i % 2) * 2);
        grid->addWidget(widget, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioGroup1);
    choices->addWidget(RadioGroup2);
    grid->addLayout(choices, (i + 1) / 2, 0, 1, 4);

    QHBoxLayout *buttons = okCloseButtons(SpeedButton1, SpeedButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TCustomerForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    // Loading happens in the constructor, before the dialog is shown.
    FormShow(target);
}

void TCustomerForm::FormShow(const EditorTarget &target)
{
    QString place;
    if (target.isEdit()) {
        std::optional<LoadedCustomer> loaded;
        // A failed load, or no record, leaves the fields and place list as built and m_loaded
        // unset.
        if (!guarded([&] { loaded = loadCustomer(DM().POSADOConn, target.id); }) || !loaded)
            return;
        // m_loaded chooses the place shown below and is passed to saveCustomer on save.
        m_loaded = loaded->row;
        const CustomerRecord *r = &loaded->values;
        Edit1->setText(r->name);
        Edit7->setText(r->principal);
        Edit3->setText(r->phone);
        Edit4->setText(r->address);
        Edit8->setText(r->mobile);
        Edit9->setText(r->postalCode);
        Edit5->setText(r->email);
        RadioGroup1->selectText(r->preorder);
        RadioGroup2->selectText(r->payMode);
        Edit6->setText(r->inPrincipal);
        Edit10->setText(r->outPrincipal);
        Edit11->setText(r->tradePrincipal);
        place = r->place;
    }
    QStringList places;
    if (!guarded([&] { places = loadPlaces(DM().POSADOConn); }))
        return;
    ComboBox1->clear();
    ComboBox1->addItems(places);
    // A new customer starts without a place; an edited one shows its own
    // when it is still in the list.
    ComboBox1->setCurrentIndex(m_loaded ? int(places.indexOf(place)) : -1);
}

void TCustomerForm::SpeedButton1Click()
{
    // The record is filled by position, so the order of these values must follow the order of
    // CustomerRecord's members.
    const CustomerRecord r{Edit1->text(),  Edit4->text(), ComboBox1->currentText(), Edit7->text(),
                           Edit8->text(),  Edit9->text(), Edit5->text(),            Edit3->text(),
                           RadioGroup2->selectedText(), RadioGroup1->selectedText(), Edit6->text(),
                           Edit10->text(), Edit11->text()};
    // When validation reports a problem, it is shown and nothing is saved.
    if (const QString problem = customerSaveProblem(r); !problem.isEmpty()) {
        messages().information(problem);
        return;
    }
    if (!guarded([&] { saveCustomer(DM().POSADOConn, m_loaded, r); }))
        return;
    // After a successful save, m_loaded is empty, so a later click passes no loaded row to
    // saveCustomer.
    m_loaded.reset();
    messages().information(QStringLiteral("数据更新成功"));
}
