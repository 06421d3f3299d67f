#pragma once

#include "data/DbError.h"
#include "data/TransactionErrors.h"

#include <QString>
#include <QtGlobal>

// What a save told the user, read from the message the user would see.
enum class Reported { Stored, NotStored, Unknown };

// Runs a save; an error must say whether the data is stored: that it is not,
// or that nobody can tell. A plain failure of a statement before the commit
// counts as not stored (the transaction is rolled back).
template<typename Save>
Reported reported(Save save, QString *message = nullptr)
{
    try {
        save();
        return Reported::Stored;
    } catch (const DbError &e) {
        if (message)
            *message = e.driverMessage();
        if (e.driverMessage().trimmed().isEmpty())
            qFatal("an error without a message");
        return e.driverMessage().startsWith(outcomeUnknownText()) ? Reported::Unknown : Reported::NotStored;
    }
}
