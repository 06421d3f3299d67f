/*
 * Shows the sign-in dialog with name and password fields and OK and close buttons, centred on the
 * primary screen. OK checks the pair through logIn. A wrong pair holds the dialog, with input
 * ignored, until failureDelayMs has passed since the press, then shows a message and selects the
 * password for retyping. A correct pair shows any pending alerts and accepts the dialog; close
 * rejects it.
 */
#include "shell/TPOSLoginForm.h"

#include "data/ColumnEntry.h"
#include "shell/DialogButtons.h"
#include "shell/Guard.h"
#include "shell/Login.h"
#include "shell/TDM.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TPOSLoginForm::TPOSLoginForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    E_UserID = new QLineEdit;
    E_Password = new QLineEdit;
    E_Password->setEchoMode(QLineEdit::Password);
    // No live employee has a longer name.
    limitToColumn(E_UserID, "Employees", "E_NAME");
    for (QLineEdit *edit : {E_UserID, E_Password})
        edit->setMinimumWidth(200);

    RzGroupBox1 = new QGroupBox(QStringLiteral("系统身份校验"));
    auto *form = new QFormLayout(RzGroupBox1);
    form->addRow(QStringLiteral("用户："), E_UserID);
    form->addRow(QStringLiteral("密码："), E_Password);

    QHBoxLayout *buttons = okCloseButtons(SpeedButton1, SpeedButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TPOSLoginForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TPOSLoginForm::SpeedButton2Click);

    adjustSize();
    // Centring happens after adjustSize so that rect() already has the dialog's final size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    E_UserID->setFocus();
}

void TPOSLoginForm::SpeedButton1Click()
{
    QElapsedTimer elapsed;
    elapsed.start();
    bool signedIn = false;
    // When the check itself fails, the method returns with no message and the dialog stays open.
    if (!guarded([&] { signedIn = logIn(DM().POSADOConn, E_UserID->text(), E_Password->text()); }))
        return;
    if (!signedIn) {
        setEnabled(false);
        // The wait is the delay minus the time the check took. For example, a 300 ms check gives
        // 700 ms more, and a check over 1000 ms gives no wait. The local loop keeps painting while
        // user input is excluded.
        const qint64 rest = failureDelayMs - elapsed.elapsed();
        if (rest > 0) {
            QEventLoop wait;
            QTimer::singleShot(int(rest), &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
        setEnabled(true);
        messages().information(QStringLiteral("你输入的用户和密码有错误，请重新输入！"));
        E_Password->setFocus();
        E_Password->selectAll();
        return;
    }
    // Alert text is shown only after a successful sign-in, with carriage returns turned into
    // newlines, before accept().
    QString alerts;
    guarded([&] { alerts = DM().IndicateNum(); });
    if (!alerts.isEmpty())
        messages().information(alerts.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    accept();
}

void TPOSLoginForm::SpeedButton2Click()
{
    // Nobody is signed in: the start-up ends the program after this.
    reject();
}
