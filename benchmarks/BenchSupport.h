#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Without a display the windows are drawn offscreen. Call before the
// application object exists.
inline void drawOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Milliseconds an action takes, the events it posts (repaints, deferred
// signals) included.
inline qint64 timedWithEvents(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    QCoreApplication::processEvents();
    return timer.elapsed();
}
