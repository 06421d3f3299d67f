#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A table handed to a spreadsheet: the rows as they stand, the first row
// being the column titles. Every cell is written as text, exactly as shown.

enum class TableFormat { Xlsx, Csv };

// UTF-8 CSV with a byte order mark. False with a reason on failure.
bool writeCsvFile(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

// One worksheet: the first row in bold and frozen, column widths in pixels
// (missing widths keep the default). False with a reason on failure.
bool writeXlsxFile(const QString &path, const QList<QStringList> &rows, const QList<int> &widths = {},
                   const QString &sheetName = QString(), QString *error = nullptr);

// Asks for a file name and writes the table there; a failure shows an error
// box. suggestedName, without extension, seeds the dialog.
void exportTableInteractively(QWidget *parent, const QList<QStringList> &rows, const QList<int> &widths,
                              TableFormat format, const QString &suggestedName = QString());
