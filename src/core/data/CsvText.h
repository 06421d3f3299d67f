#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// A table as CSV for spreadsheet programs: UTF-8 with a byte order mark (so
// they read Chinese text as such), fields separated by commas, records ended
// by CR LF. A field holding a comma, a double quote, a line break or leading
// or trailing blanks is quoted, its quotes doubled.
QByteArray csvBytes(const QList<QStringList> &rows);

// The parts of the same, for a file written a row at a time: the byte order
// mark, then one record (with its CR LF) per row.
QByteArray csvByteOrderMark();
QByteArray csvRecord(const QStringList &fields);
