#pragma once

#include <QDialog>

class BackgroundJob;
class QLabel;
class QProgressBar;
class QPushButton;

// The small window a long job shows over the window that started it: what
// the job does, how far it has come, and 取消. It opens at once, modal to
// its window only (the rest of the program stays usable), and closes and
// deletes itself when the job ends. 取消, Esc and the window's close button
// ask the job to stop; the window then waits for the job to say it has.
class JobProgressDialog : public QDialog
{
    Q_OBJECT

public:
    JobProgressDialog(BackgroundJob *job, const QString &title, QWidget *parent);

    QLabel *stepLabel() const { return m_step; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

    void reject() override;

private:
    void showProgress(qint64 done, qint64 total);

    BackgroundJob *m_job;
    QLabel *m_step;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
