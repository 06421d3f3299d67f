#pragma once

#include "data/GridExport.h"

#include <QList>
#include <QString>

#include <memory>

class BackgroundJob;
class QWidget;

// Exports of the list windows' tables, written in the background under a
// progress dialog with 取消 (JobProgressDialog): the window stays usable,
// and a million rows take no longer than the file needs.

// Writes the table to `path` in the background. A failure shows an error
// box; a cancellation leaves no file. The job deletes itself when it ends;
// closing `parent` cancels it.
BackgroundJob *startTableExport(QWidget *parent, std::shared_ptr<const TableSource> table, const QList<int> &widths,
                                TableFormat format, const QString &path, const QString &sheetName = QString());

// Asks for a file name, then exports there as above. suggestedName, without
// extension, seeds the dialog and names the worksheet.
void exportTableInteractively(QWidget *parent, std::shared_ptr<const TableSource> table, const QList<int> &widths,
                              TableFormat format, const QString &suggestedName = QString());
