#pragma once

#include "data/TableSource.h"

#include <QList>
#include <QString>
#include <QStringList>

class JobContext;

// A table handed to a spreadsheet: the rows as they stand, the first row
// being the column titles. CSV holds every cell as shown; XLSX holds amounts
// and numbers as numbers (amounts in the money format, so that a
// spreadsheet adds them up), date-times as dates, everything else as text.
//
// A file appears under its name only when it is complete: it is written
// under a temporary name in the same folder and renamed at the end, so a
// failed or cancelled export leaves no half-written file behind (and an
// older file of that name as it was).
//
// With a job context the writers report rows written as progress and stop
// with JobCancelled when the job is cancelled.

enum class TableFormat { Xlsx, Csv };

// UTF-8 CSV with a byte order mark. False with a reason on failure.
bool writeCsvFile(const QString &path, const TableSource &table, QString *error = nullptr,
                  JobContext *job = nullptr);
bool writeCsvFile(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

// One worksheet: the first row in bold and frozen, column widths in pixels
// (missing widths keep the default). False with a reason on failure.
bool writeXlsxFile(const QString &path, const TableSource &table, const QList<int> &widths = {},
                   const QString &sheetName = QString(), QString *error = nullptr, JobContext *job = nullptr);
bool writeXlsxFile(const QString &path, const QList<QStringList> &rows, const QList<int> &widths = {},
                   const QString &sheetName = QString(), QString *error = nullptr);

// The name a sheet may carry: without the characters spreadsheets refuse,
// the report titles' underscores or the quotes around it, at most 31 long.
QString spreadsheetSheetName(const QString &title);
