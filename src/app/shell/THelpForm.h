#pragma once

#include <QDialog>
#include <QStringList>

class QFrame;
class QTextEdit;

// The user manual as fixed text. The box stays editable like the old rich
// edit, but whatever is typed goes with the window: every new window starts
// from the text below again.
class THelpForm : public QDialog
{
    Q_OBJECT

public:
    explicit THelpForm(QWidget *parent = nullptr);

    // The manual, one entry per paragraph of the box.
    static const QStringList &helpLines();
    // The program's file name as the manual names it.
    static QString programFileName();

    QFrame *RzPanel1;
    QTextEdit *RzRichEdit1;
};
