#pragma once

#include "masterdata/Catalogue.h"

#include <QList>
#include <QString>

// The line dialog's product chooser over Catalogue::productChoices: items
// keep the catalogue's order and are found by specification, never by text.
namespace Books {

// The item of a line's specification; -1 when the catalogue no longer
// offers it, so that the chooser shows no item rather than another product.
int choiceOfSpec(const QList<Catalogue::ProductChoice> &choices, qint64 specId);

// The items whose text contains the typed text (letter case ignored), in
// the chooser's order; every item for the empty text.
QList<int> choicesContaining(const QList<Catalogue::ProductChoice> &choices, const QString &typed);

} // namespace Books
