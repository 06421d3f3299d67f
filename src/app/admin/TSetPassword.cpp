/*
 * Changes the logged-in user's password. The three masked entries go to changePassword, and the
 * outcome it returns decides the message and which entries are cleared.
 */
#include "admin/TSetPassword.h"

#include "admin/PasswordChange.h"
#include "data/Globals.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *maskedEntry()
{
    auto *entry = new QLineEdit;
    entry->setEchoMode(QLineEdit::Password);
    return entry;
}

} // namespace

TSetPassword::TSetPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetPassword"));
    setWindowTitle(QString());
    RzEdit1 = maskedEntry();
    RzEdit2 = maskedEntry();
    RzEdit3 = maskedEntry();
    auto *group = new QGroupBox(QStringLiteral("设置密码"));
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("原密码："), RzEdit1);
    form->addRow(QStringLiteral("新密码："), RzEdit2);
    form->addRow(QStringLiteral("确认密码："), RzEdit3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okCloseButtons(SpeedButton1, SpeedButton2));
    // The dialog's size is fixed at its natural size, but it is never narrower than 300 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(SpeedButton1, &QPushButton::clicked, this, &TSetPassword::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetPassword::SpeedButton1Click()
{
    // outcome is read only after guarded reports success; otherwise the handler returns before the
    // switch.
    Admin::PasswordChange outcome = Admin::PasswordChange::WrongCurrent;
    if (!guarded([&] {
            outcome = Admin::changePassword(DM().POSADOConn, globals().currentUserId.toLongLong(), RzEdit1->text(),
                                            RzEdit2->text(), RzEdit3->text());
        }))
        return;
    switch (outcome) {
    // Only the two new-password entries are cleared, so the current password already typed stays
    // in place.
    case Admin::PasswordChange::EntriesDiffer:
        messages().information(QStringLiteral("你两次输入的密码不一致，请重新输入"));
        RzEdit2->clear();
        RzEdit3->clear();
        return;
    case Admin::PasswordChange::WrongCurrent:
        // The wrong current password is cleared and given the focus, while the new entries are
        // kept.
        messages().information(QStringLiteral("原密码不正确"));
        RzEdit1->clear();
        RzEdit1->setFocus();
        return;
    case Admin::PasswordChange::Changed:
        messages().information(QStringLiteral("密码设置成功"));
        // The dialog stays open; what was typed is no longer needed on screen.
        RzEdit1->clear();
        RzEdit2->clear();
        RzEdit3->clear();
        return;
    }
}
