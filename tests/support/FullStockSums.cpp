/*
 * Sums the live lines of live bills per specification. Types 1 and 4 add their quantities, types 2
 * and 3 subtract them, and the outer query adds the two partial sums. For example, a type-1 line
 * of 10, a type-3 line of 4 and a type-4 line of 1 give 7. stockSectionFromFullSums joins those
 * sums to the catalogue and lists, in PSC_ID order, each specification whose stock is below its
 * warning level, under a heading with \r between lines.
 */
#include "FullStockSums.h"

#include "data/Query.h"

#include <QStringList>

QString fullStockSumsSql()
{
    return QStringLiteral(
        "SELECT PSC_ID, SUM(AL_NUMBER) AS AL_NUMBER FROM ("
        "  SELECT PSC_ID, SUM(AL_NUMBER) AS AL_NUMBER FROM AccoutList WHERE AL_EXIST=0 AND AL_O_ID IN "
        "    (SELECT S_O_ID FROM Orders WHERE (S_O_TYPE=1 OR S_O_TYPE=4) AND S_O_EXIST=0) GROUP BY PSC_ID "
        "  UNION ALL "
        "  SELECT PSC_ID, SUM(-AL_NUMBER) AS AL_NUMBER FROM AccoutList WHERE AL_EXIST=0 AND AL_O_ID IN "
        "    (SELECT S_O_ID FROM Orders WHERE (S_O_TYPE=2 OR S_O_TYPE=3) AND S_O_EXIST=0) GROUP BY PSC_ID"
        ") A GROUP BY PSC_ID");
}

QString stockSectionFromFullSums(Database &db)
{
    // A NULL warning level, or a specification missing from ProductSpec, makes the difference
    // NULL, so the row is dropped rather than reported.
    Query q(db, QStringLiteral("SELECT B.PSC_ID, PSC.PSC_SPEC, P_NAME, PSE_NAME, PST_NAME FROM (%1) B "
                               "LEFT OUTER JOIN ProductSpec PSC ON B.PSC_ID=PSC.PSC_ID "
                               "LEFT OUTER JOIN Products P ON PSC.P_ID=P.P_ID "
                               "LEFT OUTER JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
                               "LEFT OUTER JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID "
                               "WHERE B.AL_NUMBER-PSC.PSC_INDICATE<0 ORDER BY B.PSC_ID")
                    .arg(fullStockSumsSql()));
    q.exec();
    QStringList lines;
    const QChar sep = QLatin1Char('\\');
    while (q.next())
        lines << q.text(QStringLiteral("PST_NAME")) + sep + q.text(QStringLiteral("PSE_NAME")) + sep
                     + q.text(QStringLiteral("P_NAME")) + sep + q.text(QStringLiteral("PSC_SPEC"));
    // With nothing below its level the section is empty, not a heading on its own.
    if (lines.isEmpty())
        return {};
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("库存中设有预警数量的产品超过预警数量的有：") + cr + lines.join(cr) + cr + cr;
}
