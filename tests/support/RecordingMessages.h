#pragma once

#include "shell/MessageService.h"

#include <QList>
#include <QStringList>

// Answers boxes without showing them and remembers what they said. Installed
// for its lifetime.
class RecordingMessages : public MessageService
{
public:
    RecordingMessages();
    ~RecordingMessages() override;

    void information(const QString &text, const QString &detail) override;
    bool question(const QString &text) override;
    void error(const QString &text, const QString &detail) override;

    // Every box in order, as "information: text", "question: text", "error: text".
    QStringList shown;
    // The details of information boxes, in order.
    QStringList details;
    // The details of error boxes, in order.
    QStringList errorDetails;
    // Answers for the next questions; No once they run out.
    QList<bool> answers;
};
