/*
 * Stands in for the message service while a test runs. The constructor registers it and the
 * destructor unregisters it. Each box is logged to the public lists, and questions are answered
 * from the queued answers.
 */
#include "RecordingMessages.h"

RecordingMessages::RecordingMessages()
{
    setMessageService(this);
}

RecordingMessages::~RecordingMessages()
{
    setMessageService(nullptr);
}

void RecordingMessages::information(const QString &text, const QString &detail)
{
    shown << QStringLiteral("information: ") + text;
    details << detail;
}

bool RecordingMessages::question(const QString &text)
{
    shown << QStringLiteral("question: ") + text;
    // An empty queue answers No. Otherwise the first queued answer is used up, so answers are
    // consumed in the order the questions come.
    return answers.isEmpty() ? false : answers.takeFirst();
}

void RecordingMessages::error(const QString &text, const QString &detail)
{
    shown << QStringLiteral("error: ") + text;
    errorDetails << detail;
}
