#pragma once

#include "data/DbError.h"

// What a save that met trouble at its end tells the user. Both say plainly
// whether the data is in the database, because the user's next step (save
// again, or look first) depends on it; the driver's words follow as detail.

// The database holds nothing of the save.
QString notStoredText();
DbError notStoredError(const QString &detail);

// The connection broke while the server was committing and the server could
// not be asked afterwards: the save may or may not be stored.
QString outcomeUnknownText();
DbError outcomeUnknownError(const QString &detail);
