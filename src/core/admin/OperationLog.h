#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;
class JobContext;

namespace Admin {

// Which log rows the operation log window lists. Rows of employees marked
// deleted are never listed.
struct LogFilter
{
    enum class Kind {
        All,      // the tree's root, or nothing picked
        Sex,      // a sex node: the rows of its live employees
        Employee, // an employee node: that employee's rows
        Search,   // the search tab: the period, and the text when given
    };
    Kind kind = Kind::All;
    QString sex;
    qint64 employeeId = 0;
    // Both ends included, to the second the pickers show.
    QDateTime from;
    QDateTime to;
    // Matched, letter case ignored, inside the employee's name or the
    // operation text; % and _ are no wildcards. Empty: every row of the period.
    QString text;

    static LogFilter all() { return {}; }
    static LogFilter ofSex(const QString &sex) { return {Kind::Sex, sex, 0, {}, {}, {}}; }
    static LogFilter ofEmployee(qint64 id) { return {Kind::Employee, {}, id, {}, {}, {}}; }
    static LogFilter search(const QDateTime &from, const QDateTime &to, const QString &text)
    {
        return {Kind::Search, {}, 0, from, to, text};
    }
};

struct LogRow
{
    qint64 id = 0;
    QString employee;
    QDateTime at;
    QString operation;
};

// The log is read a window at a time: the rows after the row `after`
// (nullptr for the start), at most `limit` of them. Each window is found
// through an index from where the last one ended, so reading the last one
// of a million rows costs what the first does. Rows come in key order; a
// search's in order of time (then key), so that a short period late in the
// log is found at once.
QList<LogRow> readLogPage(Database &db, const LogFilter &filter, const LogRow *after, int limit);

// Every row the filter lists, window by window; with a job, cancellable and
// reporting the rows read.
QList<LogRow> readWholeLog(Database &db, const LogFilter &filter, JobContext *job = nullptr);

// Removes one log row. False when no row had that key (someone removed it
// already): nothing was deleted.
bool deleteLogRow(Database &db, qint64 id);

} // namespace Admin
