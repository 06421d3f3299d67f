#pragma once

#include <QMainWindow>

class QMdiArea;

// The program's main window: the frame the list windows open in.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

    QMdiArea *MdiArea;
};
