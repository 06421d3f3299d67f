/*
 * Builds and drives the progress window for one BackgroundJob. The constructor lays out a step
 * label, a bar and a cancel button, wires the job's progress, step, finished and destroyed
 * signals, then opens the window at once. While the job lives, reject only asks it to cancel and
 * leaves the window up. Once the job has finished or is gone, m_job is null and the window closes
 * the ordinary QDialog way.
 */
#include "data/JobProgressDialog.h"

#include "data/BackgroundJob.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar counts in thousandths: totals may pass what an int holds.
constexpr int kBarSteps = 1000;

} // namespace

JobProgressDialog::JobProgressDialog(BackgroundJob *job, const QString &title, QWidget *parent)
    : QDialog(parent), m_job(job), m_step(new QLabel), m_bar(new QProgressBar), m_cancel(new QPushButton)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    m_step->setText(title);
    m_step->setMinimumWidth(320);
    m_bar->setRange(0, 0); // busy until the job tells how far it has to go
    m_bar->setTextVisible(true);
    m_cancel->setText(QStringLiteral("取消"));
    connect(m_cancel, &QPushButton::clicked, this, &JobProgressDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    connect(job, &BackgroundJob::progressChanged, this, &JobProgressDialog::showProgress);
    connect(job, &BackgroundJob::stepChanged, m_step, &QLabel::setText);
    // m_job is cleared before close because closing runs through reject; with m_job null, reject
    // takes the plain QDialog path instead of cancelling a job that has already ended.
    connect(job, &BackgroundJob::finished, this, [this] {
        m_job = nullptr;
        close();
    });
    connect(job, &QObject::destroyed, this, [this] {
        m_job = nullptr;
        close();
    });
    open();
}

void JobProgressDialog::reject()
{
    if (!m_job) {
        QDialog::reject();
        return;
    }
    m_job->cancel();
    m_cancel->setEnabled(false);
    m_step->setText(QStringLiteral("正在取消…"));
}

void JobProgressDialog::showProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    m_bar->setRange(0, kBarSteps);
    // The product is formed in qint64 before dividing. For example done 3,000,000,000 of total
    // 6,000,000,000 gives 500; qBound keeps an overshooting done at 1000.
    m_bar->setValue(int(qBound(qint64(0), done * kBarSteps / total, qint64(kBarSteps))));
}
