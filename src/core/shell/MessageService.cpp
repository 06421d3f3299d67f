/*
 * Holds the process-wide pointer to the installed MessageService and falls back to a logging-only
 * implementation while none is installed.
 */
#include "shell/MessageService.h"

#include <QDebug>

namespace {

class LogOnlyMessages : public MessageService
{
public:
    void information(const QString &text, const QString &detail) override
    {
        qInfo().noquote() << text << detail;
    }
    bool question(const QString &text) override
    {
        // With nobody to answer, every question is logged and answered No.
        qInfo().noquote() << text << "-> No";
        return false;
    }
    void error(const QString &text, const QString &detail) override { qWarning().noquote() << text << detail; }
};

LogOnlyMessages fallback;
MessageService *current = nullptr;

} // namespace

MessageService &messages()
{
    return current ? *current : fallback;
}

void setMessageService(MessageService *service)
{
    current = service;
}
