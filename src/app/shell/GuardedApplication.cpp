/*
 * Wraps every event delivery; a caught exception is reported and the event counts as unhandled.
 */
#include "shell/GuardedApplication.h"

#include "shell/FailureReport.h"

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportFailure(std::current_exception());
        return false;
    }
}
