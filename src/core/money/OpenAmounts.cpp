#include "money/OpenAmounts.h"

#include "data/Database.h"
#include "data/Query.h"

namespace Funds {

QList<OpenNumber> openNumbers(Database &db, Side side, const NumberFilter &filter)
{
    // Each bill's lines are summed first, then its payments are looked up
    // once per bill (the payment index answers), not once per line; the
    // bills then add up per number,
    // returns negative. Line amounts come in 10^-8 yuan as whole numbers,
    // payments as money: the difference is taken exactly, here.
    QString conditions;
    if (filter.partnerId != 0)
        conditions += QStringLiteral(" AND B.S_O_C_ID=:partner");
    if (filter.range)
        conditions += QStringLiteral(" AND B.S_O_DATE BETWEEN :from AND :to");
    if (!filter.serial.isEmpty())
        conditions += QStringLiteral(" AND B.S_O_SERIAL=:serial");
    const QString partnerName = side == Side::Customers
        ? QStringLiteral("X.C_NAME AS PARTNER")
        : QStringLiteral("X.M_NAME AS PARTNER");
    const QString partnerJoin = side == Side::Customers
        ? QStringLiteral("LEFT JOIN Customers X ON X.C_ID=Q.S_O_C_ID ")
        : QStringLiteral("LEFT JOIN Manufactory X ON X.M_ID=Q.S_O_C_ID ");
    const QString sql =
        QStringLiteral("SELECT Q.S_O_ID, Q.S_O_DATE, T.SERIAL, %1, E.E_NAME, T.TOTAL, T.PAID, "
                       "(SELECT COALESCE(SUM(MP.P_MONEY), 0) FROM Payment MP WHERE MP.P_O_ID=Q.S_O_ID) AS MAIN_PAID "
                       "FROM (SELECT BT.S_O_SERIAL AS SERIAL, "
                       "CAST(SUM(CASE WHEN BT.S_O_TYPE=:main1 THEN BT.AMOUNT ELSE -BT.AMOUNT END) AS bigint) AS TOTAL, "
                       "COALESCE(SUM(BT.PAID), 0) AS PAID "
                       "FROM (SELECT BL.S_O_ID, BL.S_O_SERIAL, BL.S_O_TYPE, BL.AMOUNT, "
                       "(SELECT SUM(P.P_MONEY) FROM Payment P WHERE P.P_O_ID=BL.S_O_ID) AS PAID "
                       "FROM (SELECT B.S_O_ID, B.S_O_SERIAL, B.S_O_TYPE, %2 AS AMOUNT "
                       "FROM Orders B LEFT JOIN AccoutList A ON A.AL_O_ID=B.S_O_ID AND A.AL_EXIST=0 "
                       "WHERE B.S_O_EXIST=0 AND B.S_O_TYPE IN (:main2, :return)%3 "
                       "GROUP BY B.S_O_ID, B.S_O_SERIAL, B.S_O_TYPE) BL) BT "
                       "GROUP BY BT.S_O_SERIAL) T "
                       "JOIN Orders Q ON Q.S_O_SERIAL=T.SERIAL AND Q.S_O_TYPE=:main3 AND Q.S_O_EXIST=0%4 "
                       "%5LEFT JOIN Employees E ON E.E_ID=Q.S_O_E_ID "
                       "ORDER BY Q.S_O_ID")
            .arg(partnerName, db.dialect().lineAmountSum(QStringLiteral("A")), conditions,
                 filter.partnerId != 0 ? QStringLiteral(" AND Q.S_O_C_ID=:partner2") : QString(), partnerJoin);
    // Reading a date-time costs more than the rest of a row together: it is
    // read only when asked for, and for the lookup of one number.
    const bool withDates = filter.withDates || !filter.serial.isEmpty();
    Query q(db, sql);
    const int main = Books::typeCode(mainType(side));
    q.bind(QStringLiteral(":main1"), main)
        .bind(QStringLiteral(":main2"), main)
        .bind(QStringLiteral(":main3"), main)
        .bind(QStringLiteral(":return"), Books::typeCode(returnType(side)));
    if (filter.partnerId != 0)
        q.bind(QStringLiteral(":partner"), filter.partnerId).bind(QStringLiteral(":partner2"), filter.partnerId);
    if (filter.range)
        q.bind(QStringLiteral(":from"), filter.range->from).bind(QStringLiteral(":to"), filter.range->to);
    if (!filter.serial.isEmpty())
        q.bind(QStringLiteral(":serial"), filter.serial);
    q.exec();
    QList<OpenNumber> numbers;
    while (q.next()) {
        OpenNumber n;
        n.mainBillId = q.integer(QStringLiteral("S_O_ID"));
        n.serial = q.text(QStringLiteral("SERIAL"));
        if (withDates)
            n.mainBillDate = q.dateTime(QStringLiteral("S_O_DATE"));
        n.partner = q.text(QStringLiteral("PARTNER"));
        n.handler = q.text(QStringLiteral("E_NAME"));
        n.total = q.lineAmountSum(QStringLiteral("TOTAL"));
        n.paid = q.money(QStringLiteral("PAID"));
        n.paidOnMainBill = q.money(QStringLiteral("MAIN_PAID"));
        numbers.append(n);
    }
    return numbers;
}

OpenSum sumOf(const QList<OpenNumber> &numbers)
{
    OpenSum sum;
    // The total adds the amounts as they are shown and paid, in cents, so
    // that total less paid is what is open, to the cent.
    for (const OpenNumber &n : numbers) {
        sum.total += n.total.rounded(2);
        sum.paid += n.paid;
        sum.open += n.open();
    }
    return sum;
}

} // namespace Funds
