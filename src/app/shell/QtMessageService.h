#pragma once

#include "shell/MessageService.h"

// Real message boxes over the active window.
class QtMessageService : public MessageService
{
public:
    void information(const QString &text, const QString &detail) override;
    bool question(const QString &text) override;
    void error(const QString &text, const QString &detail) override;
};
