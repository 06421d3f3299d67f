#pragma once

#include "data/DbError.h"
#include "shell/MessageService.h"

// Runs one user action; a failing database statement shows the driver's
// message in the error box and abandons the action. Returns false then.
template<typename Action>
bool guarded(Action &&action)
{
    try {
        action();
        return true;
    } catch (const DbError &e) {
        messages().error(e.driverMessage());
        return false;
    }
}
