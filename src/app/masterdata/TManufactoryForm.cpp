/*
 * Builds the supplier editor dialog and moves one supplier row between its widgets and the
 * database. For an edit target, FormShow loads the stored supplier and then fills the place combo
 * from loadPlaces. SpeedButton1Click checks the entries with supplierSaveProblem, writes them with
 * saveSupplier and then clears m_loaded, so a following 确定 reaches saveSupplier with no loaded
 * row.
 */
#include "masterdata/TManufactoryForm.h"

#include "data/ColumnEntry.h"
#include "masterdata/PersonRecords.h"
#include "masterdata/Personnel.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TManufactoryForm::TManufactoryForm(EditorTarget target, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QString());
    // The loop runs over the members' addresses, so each one is created and widened in place.
    for (QLineEdit **edit : {&Edit1, &Edit2, &Edit3, &Edit5, &Edit4}) {
        *edit = new QLineEdit;
        (*edit)->setMinimumWidth(260);
    }
    limitToColumn(Edit1, "Manufactory", "M_NAME");
    limitToColumn(Edit2, "Manufactory", "M_PRINCIPAL");
    limitToColumn(Edit3, "Manufactory", "M_PHONE");
    limitToColumn(Edit5, "Manufactory", "M_HANDLESET");
    limitToColumn(Edit4, "Manufactory", "M_ADDR");
    ComboBox1 = new QComboBox;
    Memo1 = new QPlainTextEdit;
    Memo1->setFixedHeight(80);

    GroupBox1 = new QGroupBox(QStringLiteral("供货商信息"));
    auto *form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("供货商名称："), Edit1);
    form->addRow(QStringLiteral("联系人："), Edit2);
    form->addRow(QStringLiteral("地点："), ComboBox1);
    form->addRow(QStringLiteral("电话："), Edit3);
    form->addRow(QStringLiteral("手机："), Edit5);
    form->addRow(QStringLiteral("地址："), Edit4);
    form->addRow(QStringLiteral("简介："), Memo1);

    QHBoxLayout *buttons = okCloseButtons(SpeedButton1, SpeedButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TManufactoryForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);

    FormShow(target);
}

void TManufactoryForm::FormShow(const EditorTarget &target)
{
    QString place;
    if (target.isEdit()) {
        std::optional<LoadedSupplier> loaded;
        // A failed or empty load ends here, before the place list is loaded.
        if (!guarded([&] { loaded = loadSupplier(DM().POSADOConn, target.id); }) || !loaded)
            return;
        m_loaded = loaded->row;
        const SupplierRecord *r = &loaded->values;
        Edit1->setText(r->name);
        Edit2->setText(r->principal);
        Edit3->setText(r->phone);
        Edit4->setText(r->address);
        Edit5->setText(r->mobile);
        Memo1->setPlainText(r->remark);
        // The place is kept aside until the places are listed, as the combo has no items yet at
        // this point.
        place = r->place;
    }
    QStringList places;
    if (!guarded([&] { places = loadPlaces(DM().POSADOConn); }))
        return;
    ComboBox1->addItems(places);
    // The first place is proposed unless the supplier's own is in the list.
    ComboBox1->setCurrentIndex(places.isEmpty() ? -1 : 0);
    if (const int i = int(places.indexOf(place)); i >= 0)
        ComboBox1->setCurrentIndex(i);
}

void TManufactoryForm::SpeedButton1Click()
{
    // SupplierRecord takes name, phone, address, place, mobile, principal and remark in that
    // order, which differs from the form's order: Edit3 is the phone, Edit4 the address, Edit5 the
    // mobile and Edit2 the contact.
    const SupplierRecord r{Edit1->text(), Edit3->text(), Edit4->text(), ComboBox1->currentText(),
                           Edit5->text(), Edit2->text(), Memo1->toPlainText()};
    if (const QString problem = supplierSaveProblem(r); !problem.isEmpty()) {
        messages().information(problem);
        return;
    }
    // On a failed save m_loaded is kept, so another 确定 writes the same row again.
    if (!guarded([&] { saveSupplier(DM().POSADOConn, m_loaded, r); }))
        return;
    m_loaded.reset();
    messages().information(QStringLiteral("数据更新成功"));
}
