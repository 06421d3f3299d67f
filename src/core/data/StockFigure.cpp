#include "data/StockFigure.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QHash>

namespace {

QString lineCounts(const QString &line)
{
    return QStringLiteral("%1.AL_EXIST = 0 AND %1.PSC_ID IS NOT NULL AND %1.AL_NUMBER IS NOT NULL").arg(line);
}

QString billCounts(const QString &bill)
{
    return QStringLiteral("%1.S_O_EXIST = 0 AND %1.S_O_TYPE IN (1, 2, 3, 4)").arg(bill);
}

// 1 for the bill types that bring goods in, -1 for those that take them out.
QString direction(const QString &bill)
{
    return QStringLiteral("(CASE WHEN %1.S_O_TYPE IN (1, 4) THEN 1 ELSE -1 END)").arg(bill);
}

// The changed rows of a trigger, each with the sign it counts with: rows as
// they were count out again, rows as they are now count in.
struct Side
{
    QString row;  // qualifier of the columns
    QString from; // added to the FROM list; may be empty
    QString sign;
};

QList<Side> sides(const Dialect &dialect, TriggerEvent event)
{
    QList<Side> result;
    if (event != TriggerEvent::Insert)
        result.append({dialect.changedRow(TriggerRows::Old), dialect.changedRowsFrom(TriggerRows::Old), QStringLiteral("-1")});
    if (event != TriggerEvent::Delete)
        result.append({dialect.changedRow(TriggerRows::New), dialect.changedRowsFrom(TriggerRows::New), QStringLiteral("1")});
    return result;
}

QString fromList(const QString &changed, const QString &other)
{
    return changed.isEmpty() ? other : changed + QStringLiteral(", ") + other;
}

QStringList addToFigures(const Dialect &dialect, const QStringList &parts)
{
    return dialect.addUpInTrigger(QStringLiteral("SpecStock"), QStringLiteral("PSC_ID"),
                                  {QStringLiteral("SS_NUMBER"), QStringLiteral("SS_LINES")}, parts);
}

// Changed lines count with their bills as these are. On PostgreSQL the bills
// are held first: a bill changed by another client at the same moment is
// then counted with the lines on the state it ends up in.
QStringList lineTrigger(const Dialect &dialect, const QString &name, TriggerEvent event)
{
    QStringList parts, bills;
    for (const Side &side : sides(dialect, event)) {
        parts << QStringLiteral("SELECT %1.PSC_ID AS PSC_ID, %3 * %1.AL_NUMBER * %4 AS SS_NUMBER, %3 AS SS_LINES "
                                "FROM %2 WHERE O.S_O_ID = %1.AL_O_ID AND %5 AND %6")
                     .arg(side.row, fromList(side.from, QStringLiteral("Orders O")), side.sign, direction(QStringLiteral("O")),
                          lineCounts(side.row), billCounts(QStringLiteral("O")));
        bills << QStringLiteral("SELECT AL_O_ID FROM %1").arg(side.from);
    }
    const QString lock = dialect.triggerShareLock(QStringLiteral("Orders"), QStringLiteral("S_O_ID"),
                                                  bills.join(QStringLiteral(" UNION ALL ")));
    return dialect.createChangeTrigger(name, event, QStringLiteral("AccoutList"),
                                       {QStringLiteral("AL_O_ID"), QStringLiteral("PSC_ID"), QStringLiteral("AL_NUMBER"),
                                        QStringLiteral("AL_EXIST")},
                                       QStringList{lock} + addToFigures(dialect, parts));
}

// Changed bills count with their lines; a new bill may find lines that were
// written ahead of it.
QStringList billTrigger(const Dialect &dialect, const QString &name, TriggerEvent event)
{
    QStringList parts;
    for (const Side &side : sides(dialect, event))
        parts << QStringLiteral("SELECT A.PSC_ID AS PSC_ID, %3 * A.AL_NUMBER * %4 AS SS_NUMBER, %3 AS SS_LINES "
                                "FROM %2 WHERE A.AL_O_ID = %1.S_O_ID AND %5 AND %6")
                     .arg(side.row, fromList(side.from, QStringLiteral("AccoutList A")), side.sign, direction(side.row),
                          lineCounts(QStringLiteral("A")), billCounts(side.row));
    return dialect.createChangeTrigger(name, event, QStringLiteral("Orders"),
                                       {QStringLiteral("S_O_ID"), QStringLiteral("S_O_TYPE"), QStringLiteral("S_O_EXIST")},
                                       addToFigures(dialect, parts));
}

// What the triggers maintain: the sum over the counted lines. CROSS JOIN
// makes SQLite walk the bills and each bill's lines through their index,
// four times as fast as every line in the order of its specification;
// PostgreSQL reads it as the plain join it is.
const QString CountedLines = QStringLiteral(
    "SELECT A.PSC_ID, SUM(CASE WHEN O.S_O_TYPE IN (1, 4) THEN A.AL_NUMBER ELSE -A.AL_NUMBER END) AS SS_NUMBER, "
    "COUNT(*) AS SS_LINES FROM Orders O CROSS JOIN AccoutList A "
    "WHERE A.AL_O_ID = O.S_O_ID AND A.AL_EXIST = 0 AND A.PSC_ID IS NOT NULL AND A.AL_NUMBER IS NOT NULL "
    "AND O.S_O_EXIST = 0 AND O.S_O_TYPE IN (1, 2, 3, 4) GROUP BY A.PSC_ID");

// A row of 0 lines says no more than a missing row.
const QString KeptFigures = QStringLiteral(
    "SELECT PSC_ID, SS_NUMBER, SS_LINES FROM SpecStock WHERE SS_LINES <> 0 OR SS_NUMBER <> 0");

// Specification -> (number, lines).
using Figures = QHash<qint64, QPair<qint64, qint64>>;

Figures figures(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    Figures result;
    while (q.next())
        result.insert(q.integer(QStringLiteral("PSC_ID")),
                      {q.integer(QStringLiteral("SS_NUMBER")), q.integer(QStringLiteral("SS_LINES"))});
    return result;
}

} // namespace

namespace StockFigure {

QStringList createStatements(const Dialect &dialect)
{
    // Not numbered by the database and never edited by a window, hence
    // neither an identity nor a ROW_VERSION.
    QStringList statements{QStringLiteral("CREATE TABLE SpecStock (%1 NOT NULL CONSTRAINT PK_SpecStock PRIMARY KEY, %2, %3)")
                               .arg(dialect.columnDefinition(QStringLiteral("PSC_ID"), ColumnType::Int, 0, {}, {}),
                                    dialect.columnDefinition(QStringLiteral("SS_NUMBER"), ColumnType::Count, 0, {}, {}),
                                    dialect.columnDefinition(QStringLiteral("SS_LINES"), ColumnType::Count, 0, {}, {}))};
    statements << lineTrigger(dialect, QStringLiteral("TR_AccoutList_StockIn"), TriggerEvent::Insert)
               << lineTrigger(dialect, QStringLiteral("TR_AccoutList_StockEdit"), TriggerEvent::Update)
               << lineTrigger(dialect, QStringLiteral("TR_AccoutList_StockOut"), TriggerEvent::Delete)
               << billTrigger(dialect, QStringLiteral("TR_Orders_StockIn"), TriggerEvent::Insert)
               << billTrigger(dialect, QStringLiteral("TR_Orders_StockEdit"), TriggerEvent::Update)
               << billTrigger(dialect, QStringLiteral("TR_Orders_StockOut"), TriggerEvent::Delete);
    return statements;
}

void fill(Database &db)
{
    Query(db, QStringLiteral("INSERT INTO SpecStock (PSC_ID, SS_NUMBER, SS_LINES) ") + CountedLines).exec();
}

int rebuild(Database &db)
{
    Transaction transaction(db);
    for (const QString &sql : db.dialect().lockAgainstWriters(
             {QStringLiteral("AccoutList"), QStringLiteral("Orders"), QStringLiteral("SpecStock")}))
        Query(db, sql).exec();
    const Figures counted = figures(db, CountedLines);
    const Figures kept = figures(db, KeptFigures);
    int wrong = 0;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        wrong += kept.value(it.key()) != it.value();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        wrong += !counted.contains(it.key());
    if (wrong > 0) {
        Query(db, QStringLiteral("DELETE FROM SpecStock")).exec();
        fill(db);
    }
    transaction.commit();
    return wrong;
}

} // namespace StockFigure
