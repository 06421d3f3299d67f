#pragma once

#include <QApplication>

// The application object of the program. An exception that escapes an event
// handler or a slot (any exception, not only a failing database statement)
// ends that one action with the error box; it never reaches the event loop,
// which would end the program.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
