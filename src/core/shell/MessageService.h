#pragma once

#include <QString>

// The boxes the program shows. Windows call messages(); the program installs
// one that shows real boxes, tests one that answers and records.
class MessageService
{
public:
    virtual ~MessageService() = default;
    // An information box with one OK button; detail, when given, is shown on demand.
    virtual void information(const QString &text, const QString &detail = QString()) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool question(const QString &text) = 0;
    // An action that failed: what happened, in words a clerk reads; detail,
    // when given (the driver's own text, say), is shown on demand.
    virtual void error(const QString &text, const QString &detail = QString()) = 0;
};

MessageService &messages();
// Installs the service used from now on (not owned); nullptr restores the
// default, which only writes to the debug log.
void setMessageService(MessageService *service);
