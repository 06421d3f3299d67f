#pragma once

#include "data/DbError.h"
#include "shell/FailureReport.h"
#include "shell/MessageService.h"

// Runs one user action. Whatever it throws (a failing database statement,
// an amount beyond what money holds, memory running out) ends the action
// with the error box instead of the program. Returns false then.
template<typename Action>
bool guarded(Action &&action)
{
    try {
        action();
        return true;
    } catch (...) {
        reportFailure(std::current_exception());
        return false;
    }
}

// Runs a save that answers with what stopped it (empty when it was done):
// the answer is shown as it is. True only when the save was done.
template<typename Save>
bool guardedSave(Save &&save)
{
    QString problem;
    if (!guarded([&] { problem = save(); }))
        return false;
    if (!problem.isEmpty()) {
        messages().information(problem);
        return false;
    }
    return true;
}
