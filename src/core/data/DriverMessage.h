#pragma once

#include <QString>

// A failed database action as the error box puts it.
struct ReadableDbError
{
    QString text;   // for the clerk: which entry, and what is wrong with it
    QString detail; // the driver's own words, for whoever supports the clerk
};

// An over-long text names its entry in Chinese with the number of
// characters it may hold, the driver's text going to the detail; any other
// failure shows the driver's text itself. Row values never show (see
// withoutRowValues); an empty driver text gets a fallback.
ReadableDbError readableDbError(const QString &driverMessage);

// The driver's text without the values of the row it failed on. PostgreSQL
// adds "DETAIL: Failing row contains (...)" (and "Key (...)=(...)") to a
// refused row, and that row holds password hashes and whatever else the
// clerk may not see.
QString withoutRowValues(const QString &driverMessage);
