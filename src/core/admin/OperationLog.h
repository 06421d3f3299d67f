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

// The log is read a window at a time, in key order: the rows after the key
// `afterId` (0 for the start), at most `limit` of them. Each window is found
// through the key, so reading the last one of a million rows costs what the
// first does.
QList<LogRow> readLogPage(Database &db, const LogFilter &filter, qint64 afterId, int limit);

// Every row the filter lists, window by window; with a job, cancellable and
// reporting the rows read.
QList<LogRow> readWholeLog(Database &db, const LogFilter &filter, JobContext *job = nullptr);

// Removes one log row. False when no row had that key (someone removed it
// already): nothing was deleted.
bool deleteLogRow(Database &db, qint64 id);

} // namespace Admin
