#include "admin/OperationLog.h"

#include "data/BackgroundJob.h"
#include "data/Query.h"

namespace Admin {

namespace {

// A text matched literally: % and _ typed by the user are no wildcards.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool searchesText(const LogFilter &filter)
{
    return filter.kind == LogFilter::Kind::Search && !filter.text.isEmpty();
}

QString pageStatement(const LogFilter &filter, bool continued)
{
    const bool byTime = filter.kind == LogFilter::Kind::Search;
    // CROSS JOIN keeps SQLite walking the log in key order and stopping when
    // the window is full, instead of starting from the employees and sorting
    // all their rows; PostgreSQL plans it as the inner join it is.
    QString sql = QStringLiteral("SELECT L.L_ID, E.E_NAME, L.L_DATE, L.L_OPERATE FROM Logs L CROSS JOIN Employees E "
                                 "WHERE E.E_ID=L.L_E_ID AND E.E_EXIST=0");
    if (continued)
        sql += byTime ? QStringLiteral(" AND (L.L_DATE, L.L_ID) > (:after_at, :after)") : QStringLiteral(" AND L.L_ID>:after");
    switch (filter.kind) {
    case LogFilter::Kind::All:
        break;
    case LogFilter::Kind::Sex:
        sql += QStringLiteral(" AND E.E_SEX=:sex");
        break;
    case LogFilter::Kind::Employee:
        sql += QStringLiteral(" AND L.L_E_ID=:employee");
        break;
    case LogFilter::Kind::Search:
        sql += QStringLiteral(" AND L.L_DATE BETWEEN :from AND :to");
        // Both alternatives inside the period and for live employees only.
        // The names matching are found once in the small Employees table,
        // and the operation text is compared lowered against a lowered
        // pattern: PostgreSQL's case-blind LIKE of citext folds both sides
        // for every row, four times the cost over a million rows.
        if (searchesText(filter))
            sql += QStringLiteral(" AND (L.L_E_ID IN (SELECT E_ID FROM Employees WHERE E_NAME LIKE :text ESCAPE '!')"
                                  " OR LOWER(L.L_OPERATE) LIKE :lowered ESCAPE '!')");
        break;
    }
    return sql + (byTime ? QStringLiteral(" ORDER BY L.L_DATE, L.L_ID LIMIT :limit")
                         : QStringLiteral(" ORDER BY L.L_ID LIMIT :limit"));
}

} // namespace

QList<LogRow> readLogPage(Database &db, const LogFilter &filter, const LogRow *after, int limit)
{
    Query q(db, pageStatement(filter, after != nullptr));
    q.bind(QStringLiteral(":limit"), limit);
    if (after) {
        q.bind(QStringLiteral(":after"), after->id);
        if (filter.kind == LogFilter::Kind::Search)
            q.bind(QStringLiteral(":after_at"), after->at);
    }
    switch (filter.kind) {
    case LogFilter::Kind::All:
        break;
    case LogFilter::Kind::Sex:
        q.bind(QStringLiteral(":sex"), filter.sex);
        break;
    case LogFilter::Kind::Employee:
        q.bind(QStringLiteral(":employee"), filter.employeeId);
        break;
    case LogFilter::Kind::Search:
        q.bind(QStringLiteral(":from"), filter.from).bind(QStringLiteral(":to"), filter.to);
        if (searchesText(filter))
            q.bind(QStringLiteral(":text"), containsPattern(filter.text))
                .bind(QStringLiteral(":lowered"), containsPattern(filter.text.toLower()));
        break;
    }
    q.exec();
    QList<LogRow> rows;
    rows.reserve(limit);
    while (q.next())
        rows.append({q.integer(QStringLiteral("L_ID")), q.text(QStringLiteral("E_NAME")),
                     q.dateTime(QStringLiteral("L_DATE")), q.text(QStringLiteral("L_OPERATE"))});
    return rows;
}

QList<LogRow> readWholeLog(Database &db, const LogFilter &filter, JobContext *job)
{
    constexpr int Window = 5000;
    QList<LogRow> rows;
    for (;;) {
        if (job)
            job->checkCancelled();
        const QList<LogRow> page = readLogPage(db, filter, rows.isEmpty() ? nullptr : &rows.last(), Window);
        rows += page;
        if (job)
            job->setProgress(rows.size(), 0);
        if (page.size() < Window)
            return rows;
    }
}

bool deleteLogRow(Database &db, qint64 id)
{
    Query q(db, QStringLiteral("DELETE FROM Logs WHERE L_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    return q.rowsAffected() > 0;
}

} // namespace Admin
