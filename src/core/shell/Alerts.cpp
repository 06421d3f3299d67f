#include "shell/Alerts.h"

#include "data/Query.h"

#include <QStringList>

namespace {

const QChar CR = QLatin1Char('\r');

// Specifications whose stock is below their warning level. The stock is the
// figure the database keeps (StockFigure.h); one without counted lines has
// none and is never reported, nor is one missing from the catalogue.
//
// Split so that neither half compares every specification: those with a
// level above 0 come through the level's index, each looking up its own
// figure; a level of 0 or below can only be passed by a negative stock.
// (The second half is a join, not a lookup per row: PostgreSQL would cost
// such a lookup for every figure and compile the statement first.)
QString stockSection(Database &db)
{
    Query q(db, QStringLiteral(
        "SELECT B.PSC_ID, B.PSC_SPEC, P_NAME, PSE_NAME, PST_NAME FROM ("
        "  SELECT W.PSC_ID, W.PSC_SPEC, W.P_ID FROM ProductSpec W WHERE W.PSC_INDICATE > 0 AND "
        "    (SELECT S.SS_NUMBER FROM SpecStock S WHERE S.PSC_ID=W.PSC_ID AND S.SS_LINES > 0) < W.PSC_INDICATE "
        "  UNION ALL "
        "  SELECT W.PSC_ID, W.PSC_SPEC, W.P_ID FROM SpecStock S JOIN ProductSpec W ON W.PSC_ID=S.PSC_ID "
        "  WHERE S.SS_NUMBER < 0 AND S.SS_LINES > 0 AND W.PSC_INDICATE <= 0 AND S.SS_NUMBER < W.PSC_INDICATE"
        ") B "
        "LEFT OUTER JOIN Products P ON B.P_ID=P.P_ID "
        "LEFT OUTER JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
        "LEFT OUTER JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID "
        "ORDER BY B.PSC_ID"));
    q.exec();
    QStringList lines;
    const QChar sep = QLatin1Char('\\');
    while (q.next())
        lines << q.text(QStringLiteral("PST_NAME")) + sep + q.text(QStringLiteral("PSE_NAME")) + sep
                     + q.text(QStringLiteral("P_NAME")) + sep + q.text(QStringLiteral("PSC_SPEC"));
    if (lines.isEmpty())
        return {};
    return QStringLiteral("库存中设有预警数量的产品超过预警数量的有：") + CR + lines.join(CR) + CR + CR;
}

// Partners with an open agreement due on the day; a range over the day lets
// the date index serve.
QString dueSection(Database &db, const QDate &today)
{
    Query q(db, QStringLiteral(
        "SELECT DISTINCT C_NAME AS D_NAME, PD_TYPE FROM PromiseDate P "
        "LEFT OUTER JOIN Customers C ON P.PD_C_ID=C.C_ID "
        "WHERE PD_TYPE=0 AND PD_STATE=0 AND PD_CHECK_DATE >= :from1 AND PD_CHECK_DATE < :to1 "
        "UNION "
        "SELECT DISTINCT M_NAME AS D_NAME, PD_TYPE FROM PromiseDate P "
        "LEFT OUTER JOIN Manufactory M ON P.PD_C_ID=M.M_ID "
        "WHERE PD_TYPE=1 AND PD_STATE=0 AND PD_CHECK_DATE >= :from2 AND PD_CHECK_DATE < :to2 "
        "ORDER BY PD_TYPE, D_NAME"));
    const QDateTime from(today, QTime(0, 0));
    const QDateTime to(today.addDays(1), QTime(0, 0));
    q.bind(QStringLiteral(":from1"), from).bind(QStringLiteral(":to1"), to);
    q.bind(QStringLiteral(":from2"), from).bind(QStringLiteral(":to2"), to);
    q.exec();
    QStringList lines;
    while (q.next())
        lines << q.text(QStringLiteral("D_NAME"));
    if (lines.isEmpty())
        return {};
    return QStringLiteral("到约定时间结款或付款的：") + CR + lines.join(CR) + CR + CR;
}

QString messageSection(Database &db, const QString &userId)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS M_NUMBER FROM Message WHERE MS_STATE=0 AND MS_ACCEPT_MAN=:user"));
    q.bind(QStringLiteral(":user"), userId.toLongLong()).exec();
    const qint64 count = q.next() ? q.integer(QStringLiteral("M_NUMBER")) : 0;
    if (count == 0)
        return {};
    return QString(CR) + CR + QStringLiteral("你有") + QString::number(count) + QStringLiteral("条新消息");
}

} // namespace

QString alertText(Database &db, const QString &userId, const QDate &today)
{
    return stockSection(db) + dueSection(db, today) + messageSection(db, userId);
}
