#pragma once

#include <QString>

// The most characters a bounded text column of the schema holds, so that
// entries can stop the user there; 0 for a column without a bound (or one the
// schema does not know). Names compare without regard to letter case.
int columnCharacterLimit(const QString &table, const QString &column);
