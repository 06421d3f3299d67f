#pragma once

#include <QString>

#include <exception>

// What the error box says about an action that ended with an exception:
// a database failure in the clerk's words (readableDbError), running out of
// memory, an amount beyond what money holds, or anything else. The text is
// never empty; detail holds the technical words, when there are any.
struct FailureReport
{
    QString text;
    QString detail;
};

FailureReport failureReport(std::exception_ptr failure);

// Shows the error box for the exception; the action it ended is abandoned.
void reportFailure(std::exception_ptr failure);

// The words of an error box that was given none.
QString unexplainedFailureText();
