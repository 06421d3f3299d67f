#pragma once

#include <QString>

class Database;

// The stock of every specification added up from every bill line, the way
// the start-of-day alert computed it before the database kept the figure:
// the reference the kept figure is checked and measured against.
//
// Rows of PSC_ID and AL_NUMBER (the stock; NULL when only lines without a
// quantity count), one per specification on a live line of a live bill.
QString fullStockSumsSql();

// The alert's stock section computed from those sums.
QString stockSectionFromFullSums(Database &db);
