#pragma once

#include <QDialog>
#include <QLabel>

class QFrame;
class QMouseEvent;
class QPushButton;

// A label that reacts to a click anywhere on it, like a web link.
class TUrlLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Product name, version, supported platforms and the maker's web site.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);

    // The maker's web address: the link here and the main window's caption.
    static QString makerAddress();

    QFrame *RzPanel1;
    QLabel *Image1;
    QFrame *RzPanel2;
    QLabel *RzLabel1;
    QLabel *RzLabel2;
    TUrlLabel *RzURLLabel1;
    QFrame *RzPanel3;
    QLabel *RzLabel3;
    QLabel *RzLabel4;
    QLabel *Image2;
    QPushButton *Button1;

    void RzURLLabel1Click();
    void Button1Click();
};
