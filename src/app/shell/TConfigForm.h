#pragma once

#include "shell/ConnectionSetting.h"

#include <QDialog>

#include <functional>

class ConnectionStore;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The connection dialog: which database the program works on. At the first
// start it also creates the database; while a user is logged in it only
// stores the values for the next start.
class TConfigForm : public QDialog
{
    Q_OBJECT

public:
    // prefill: a stored connection text whose password is to be typed again.
    TConfigForm(ConnectionStore &store, bool loggedIn, const QString &prefill = QString(),
                QWidget *parent = nullptr);

    QComboBox *EngineBox;
    QLabel *Label1;
    QLineEdit *Edit1;
    QToolButton *BrowseButton;
    QLabel *Label4;
    QLineEdit *Edit4;
    QLabel *Label2;
    QLineEdit *Edit2;
    QLabel *Label3;
    QLineEdit *Edit3;
    QPushButton *SpeedButton1;
    QPushButton *BitBtn2;
    QGroupBox *RzGroupBox1;
    QLabel *RzFieldStatus1;
    // Shown while the database is being set up.
    QProgressBar *SetupProgress;

    // After the stored setting failed to open at start-up: shows it, and
    // 确定 with the fields unchanged tries it again as it is (ConnectionConfig::retry).
    void retryStored(const QString &stored);

    void SpeedButton1Click();
    void BitBtn2Click();

    // Refused while the database is being set up: it finishes first.
    void reject() override;

private:
    void FormShow(const QString &prefill);
    void fill(const ConnectionSetting &setting);
    ConnectionSetting fields() const;
    void engineChanged();
    void browseFolder();
    void showProgress(const QString &text);
    // Sets the database up on a worker thread; the dialog keeps painting its
    // progress meanwhile. Throws what the setting up threw.
    void setUpInBackground(const ConnectionSetting &setting, const std::function<void(const QString &)> &progress);

    ConnectionStore &m_store;
    bool m_loggedIn;
    QString m_retried; // the stored setting offered again; empty otherwise
    bool m_settingUp = false;
};
