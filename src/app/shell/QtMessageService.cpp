/*
 * Shows modal boxes titled with the application's display name and parented to whichever window is
 * active. A non-empty detail adds the expandable detail section. An empty error text is replaced
 * by the generic unexplained-failure text.
 */
#include "shell/QtMessageService.h"

#include "shell/FailureReport.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString boxTitle()
{
    return QApplication::applicationDisplayName();
}

} // namespace

void QtMessageService::information(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}

bool QtMessageService::question(const QString &text)
{
    // No is preselected, and only an explicit Yes returns true, so Esc or closing the box answers
    // false.
    return QMessageBox::question(QApplication::activeWindow(), boxTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void QtMessageService::error(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text.isEmpty() ? unexplainedFailureText() : text,
                    QMessageBox::Ok, QApplication::activeWindow());
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}
