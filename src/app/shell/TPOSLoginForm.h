#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The login dialog: who works with the program this time.
class TPOSLoginForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPOSLoginForm(QWidget *parent = nullptr);

    QGroupBox *RzGroupBox1;
    QLineEdit *E_UserID;
    QLineEdit *E_Password;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;

    // A wrong name or password costs this long before the box appears, so
    // that guessing stays slow.
    int failureDelayMs = 1000;

    void SpeedButton1Click();
    void SpeedButton2Click();
};
